#pragma once

#include <cstdint>

namespace engine {

// Names one tween for the lifetime of its manager; ids are never reused, so a stale id finds
// nothing rather than someone else's tween. 0 names no tween.
struct TweenId {
    std::uint64_t value = 0;

    explicit operator bool() const { return value != 0; }
    bool operator==(const TweenId&) const = default;
};

}  // namespace engine
