// The shuffle of the meta screens: every order of a list comes out equally often, and a seed
// deals the same order again.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/Random.h"
#include "game/meta/LLUtils.h"

namespace {

TEST(Shuffle, EveryOrderOfThreeComesOutEquallyOften) {
    engine::Random random(5);
    std::map<std::vector<int>, int> seen;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) {
        std::vector<int> list = {1, 2, 3};
        LLUtils::Shuffle(list, random);
        ++seen[list];
    }
    // An off-by-one in the draw (never the element itself, or one past it) skews or loses orders.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, kDraws / 6, 120) << order[0] << order[1] << order[2];
}

TEST(Shuffle, ASeedDealsTheSameOrderAndShortListsStandStill) {
    std::vector<int> a = {1, 2, 3, 4, 5, 6, 7}, b = a;
    engine::Random first(9), second(9);
    LLUtils::Shuffle(a, first);
    LLUtils::Shuffle(b, second);
    EXPECT_EQ(a, b);
    std::vector<int> empty, one = {4};
    LLUtils::Shuffle(empty, first);
    LLUtils::Shuffle(one, first);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{4});
}

}  // namespace
