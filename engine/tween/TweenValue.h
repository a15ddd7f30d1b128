#pragma once

#include <type_traits>
#include <variant>

#include "engine/tween/TweenValueOf.h"

namespace engine {

// The typed part of a tween, held in place in its state so that the manager keeps tweens of
// floats, vectors, colours and rotations in one list without an allocation of their own. Empty
// for a delayed call, which only has callbacks.
using TweenValue = std::variant<std::monostate, TweenValueOf<float>, TweenValueOf<glm::vec2>, TweenValueOf<glm::vec3>,
                                TweenValueOf<glm::vec4>, TweenValueOf<glm::quat>>;

// Called once, when the tween starts after its delay: reads the start value (when it comes from a
// getter) and, for relative tweens, turns the "by" amount into the end value.
inline void BeginValue(TweenValue& value, bool relative) {
    std::visit(
        [relative](auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) v.Begin(relative);
        },
        value);
}

// Sets the value at an eased fraction of the way (outside 0..1 for overshooting eases). A
// fraction of exactly 0 or 1 passes exactly the start or end value.
inline void ApplyValue(TweenValue& value, float easedFraction) {
    std::visit(
        [easedFraction](auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) v.Apply(easedFraction);
        },
        value);
}

}  // namespace engine
