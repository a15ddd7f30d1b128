/*
 * Checks how a box held as centre and half-size converts to min and max corners, tests points and
 * other boxes against itself, and grows; the inputs are small halves and integers wherever results
 * are compared exactly.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Bounds, CentreSizeAndMinMaxDescribeTheSameBox) {
    Bounds b({1, 2, 3}, {4, 6, 8});
    EXPECT_EQ(b.extents, glm::vec3(2, 3, 4));
    EXPECT_EQ(b.size(), glm::vec3(4, 6, 8));
    EXPECT_EQ(b.min(), glm::vec3(-1, -1, -1));
    EXPECT_EQ(b.max(), glm::vec3(3, 5, 7));
    EXPECT_EQ(Bounds::FromMinMax({-1, -1, -1}, {3, 5, 7}), b);
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFaces) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({2, 0, 1}));
    EXPECT_FALSE(b.Contains({2.01f, 1, 1}));
    EXPECT_FALSE(b.Contains({1, -0.01f, 1}));

    EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({1, 1, 1}, {3, 3, 3})));
    EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({2, 0, 0}, {3, 1, 1})));  // touching faces
    EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({-5, -5, -5}, {5, 5, 5})));
    EXPECT_FALSE(b.Intersects(Bounds::FromMinMax({0, 2.5f, 0}, {2, 3, 2})));  // apart along y only
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    b.Encapsulate(glm::vec3(3, 0.5f, -1));
    EXPECT_EQ(b.min(), glm::vec3(0, 0, -1));
    EXPECT_EQ(b.max(), glm::vec3(3, 1, 1));

    b.Encapsulate(glm::vec3(1, 1, 0));  // already inside: unchanged
    EXPECT_EQ(b.min(), glm::vec3(0, 0, -1));
    EXPECT_EQ(b.max(), glm::vec3(3, 1, 1));

    // The added box spans (-1, 4, -1) to (1, 6, 1), so only min x (0 to -1) and max y (1 to 6)
    // have to move.
    b.Encapsulate(Bounds({0, 5, 0}, {2, 2, 2}));
    EXPECT_EQ(b.min(), glm::vec3(-1, 0, -1));
    EXPECT_EQ(b.max(), glm::vec3(3, 6, 1));

    // Expand adds its amount to the whole size, so each face moves by half: 2 shifts min from (-1,
    // 0, -1) to (-2, -1, -2) and max x from 3 to 4, which is where ClosestPoint then clamps x =
    // 10.
    b.Expand(2.0f);
    EXPECT_EQ(b.min(), glm::vec3(-2, -1, -2));
    EXPECT_EQ(b.ClosestPoint({10, 0, 0}), glm::vec3(4, 0, 0));
}

}  // namespace
}  // namespace engine
