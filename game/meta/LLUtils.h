#pragma once
// Small list helpers of the meta screens (the chests' rewards, the shop's lottery).
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace LLUtils {

// Shuffles `list` in place (Fisher–Yates): every order equally likely. The draws come from the
// world's seeded generator, so a run with --seed deals the same order again.
template <class T>
void Shuffle(std::vector<T>& list, engine::Random& random) {
    for (std::size_t i = list.size(); i > 1; --i) {
        // The int range excludes its maximum: j in [0, i - 1], the element itself included, or
        // the shuffle could never leave an element where it stands.
        const auto j = static_cast<std::size_t>(random.Range(0, static_cast<int>(i)));
        std::swap(list[i - 1], list[j]);
    }
}

}  // namespace LLUtils
