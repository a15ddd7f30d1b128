#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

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
        // The trigger shares layer 8 with the far wall, so the case with only that layer in its
        // mask shows that triggers are passed over for being triggers, not for their layer.
        trigger.layer = 8;
        Box("Near", {0, 0, 3}, {4, 4, 1}).layer = 9;
        Box("Far", {0, 0, 5}, {4, 4, 1}).layer = 8;
        // The ball falls about 0.004 in the one step before the ray. That moves its front by less
        // than 0.0001, so 7.5 still holds within the tolerance.
        Ball("Ball", {0, 0, 8}, 0.5f).layer = 10;
    }
};

}  // namespace

TEST(Raycast, TheFirstSolidColliderOnAMaskedLayerBlocksTheRay) {
    struct Case {
        const char* what;
        glm::vec3 origin;
        // Bit n stands for layer n: 1 << 9 sees layer 9 alone, and ~0 sees every layer.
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
        // The direction has length 2 on purpose: distances and maxDistance must stay in world
        // units, so the near wall is at 2.5 and not at 1.25.
        const bool any = Physics::Raycast(s.world, c.origin, {0, 0, 2}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(any, c.hit != nullptr);
        // The overload without a hit result must give the same answer, here with a unit direction.
        EXPECT_EQ(Physics::Raycast(s.world, c.origin, {0, 0, 1}, c.maxDistance, c.mask), any);
        if (!c.hit) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The point is measured from the ray's origin: starting inside the near wall at z = 3 and
        // going 1.5 gives 4.5, the front of the far wall.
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
    wall.transform().SetLocalPosition({0, 0, 6});
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 0}, hit));  // no direction, no hit
}

TEST(Raycast, HitsAColliderMovedByAScriptWhereItIsNowNotWhereItWas) {
    // A wall Bullet already holds off to the side, 10 m along x, is moved across the ray along +z
    // from the origin: by its own transform or its parent's, static or on a kinematic body, between
    // steps or just before one. Where it was is then empty.
    struct Case {
        const char* what;
        bool throughParent;
        bool kinematic;
        bool stepAfterMove;
    };
    const Case cases[] = {
        {"static, between steps", false, false, false},
        {"static, through its parent, between steps", true, false, false},
        {"kinematic body, between steps", false, true, false},
        {"static, with a step after the move", false, false, true},
        {"kinematic body, through its parent, with a step after the move", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject& holder = s.Object("Holder", {0, 0, 0});
        GameObject& wall = s.Box("Wall", {10, 0, 3}, {2, 2, 1});
        wall.transform().SetParent(&holder.transform());
        if (c.kinematic) wall.AddComponent<Rigidbody>().isKinematic = true;
        s.Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(s.world, {10, 0, 0}, {0, 0, 1}, hit));  // Bullet has it there
        if (c.throughParent) holder.transform().SetLocalPosition({-10, 0, 0});
        else wall.transform().SetLocalPosition({0, 0, 3});
        if (c.stepAfterMove) s.Step();
        ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Wall");
        EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
        EXPECT_FALSE(Physics::Raycast(s.world, {10, 0, 0}, {0, 0, 1}, hit));
    }
}

TEST(Raycast, HitsLieOnTheSurfaceWithTheNormalOutOfIt) {
    // Off-centre hits on round shapes, static and on turned bodies, and on a turned box: the point is
    // on the surface and the normal is the surface's, not an estimate a few degrees off.
    struct Case {
        const char* what;
        std::function<void(Scene&)> build;
        glm::vec3 centre;  // of the sphere (or of the capsule's cap that is hit)
        float radius;      // 0: the box, whose hit face looks along -z turned 30 degrees about y
    };
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    const Case cases[] = {
        {"static sphere",
         [](Scene& s) {
             s.Object("S", {0.26f, 0, 2.85f}).AddComponent<SphereCollider>().radius = 0.5f;
         },
         {0.26f, 0, 2.85f},
         0.5f},
        {"sphere off the centre of a turned body",
         [turned](Scene& s) {
             GameObject& o = s.Ball("B", {0, 0, 3}, 0.5f);
             o.GetComponent<Rigidbody>()->useGravity = false;
             o.transform().SetLocalRotation(turned);
             o.GetComponent<SphereCollider>()->center = {0.3f, 0, 0};
         },
         glm::vec3(0, 0, 3) + turned * glm::vec3(0.3f, 0, 0), 0.5f},
        {"capsule end on",
         [](Scene& s) {
             s.Object("C", {0.2f, 0.1f, 4}).AddComponent<CapsuleCollider>(0.4f, 2.0f, 2);
         },
         {0.2f, 0.1f, 3.4f},
         0.4f},
        {"turned box",
         [turned](Scene& s) {
             s.Box("W", {0, 0, 3}, {4, 4, 1}).transform().SetLocalRotation(turned);
         },
         {},
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.build(s);
        s.Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(s.world, {0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
        if (c.radius > 0.0f) {
            EXPECT_NEAR(glm::distance(hit.point, c.centre), c.radius, 1e-3f) << "on the surface";
            const glm::vec3 outward = glm::normalize(hit.point - c.centre);
            EXPECT_GT(glm::dot(hit.normal, outward), std::cos(glm::radians(0.5f)))
                << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
        } else {
            EXPECT_GT(glm::dot(hit.normal, turned * glm::vec3(0, 0, -1)), 0.99999f);
        }
    }
}
