#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

namespace {

// Along +z from the origin: a trigger at z = 1, a wall on layer 9 at z = 3, a wall on layer 8 at
// z = 5 (both 1 thick), a falling ball on layer 10 at z = 8.
struct Range : Scene {
    Range() {
        GameObject& trigger = Box("Trigger", {0, 0, 1}, {4, 4, 0.5f});
        trigger.GetComponent<BoxCollider>()->isTrigger = true;
        trigger.layer = 8;
        Box("Near", {0, 0, 3}, {4, 4, 1}).layer = 9;
        Box("Far", {0, 0, 5}, {4, 4, 1}).layer = 8;
        Ball("Ball", {0, 0, 8}, 0.5f).layer = 10;
    }
};

}  // namespace

TEST(Raycast, TheFirstSolidColliderOnAMaskedLayerBlocksTheRay) {
    struct Case {
        const char* what;
        glm::vec3 origin;
        int mask;
        float maxDistance;
        const char* hit;  // null: nothing
        float distance;
    };
    const Case cases[] = {
        {"every layer: the near wall, not the trigger before it", {0, 0, 0}, ~0, kInfinity, "Near", 2.5f},
        {"layer 8 only: the near wall on layer 9 does not block", {0, 0, 0}, 1 << 8, kInfinity, "Far", 4.5f},
        {"layer 9 only", {0, 0, 0}, 1 << 9, kInfinity, "Near", 2.5f},
        {"a body's collider", {0, 0, 0}, 1 << 10, kInfinity, "Ball", 7.5f},
        {"a layer nobody is on", {0, 0, 0}, 1 << 11, kInfinity, nullptr, 0},
        {"too short to reach", {0, 0, 0}, ~0, 2.0f, nullptr, 0},
        {"just long enough", {0, 0, 0}, ~0, 2.6f, "Near", 2.5f},
        {"starting inside the near wall: it is passed through", {0, 0, 3}, ~0, kInfinity, "Far", 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Range s;
        s.Step();
        RaycastHit hit;
        const bool any = Physics::Raycast(s.world, c.origin, {0, 0, 2}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(any, c.hit != nullptr);
        EXPECT_EQ(Physics::Raycast(s.world, c.origin, {0, 0, 1}, c.maxDistance, c.mask), any);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST(Raycast, SeesCollidersAddedOrMovedSinceTheLastStep) {
    Scene s;
    GameObject& wall = s.Box("Wall", {0, 0, 3}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    wall.transform().localPosition = {0, 0, 6};
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 0}, hit));  // no direction, no hit
}
