/*
 * Checks collider geometry in three ways: the world bounds computed from shape, scale and
 * rotation, the body a collider reports as its own, and the shapes the physics scene lists for
 * debugging. The first two tests read their answers straight after building the objects, without a
 * physics step. The last one steps the scene and then compares each listed shape with the bounds
 * of its collider, so the two views must agree after bodies have moved.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsScene.h"

using namespace physics_test;

TEST(Collider, BoundsAreTheWorldBoxAroundTheShape) {
    struct Case {
        const char* what;
        // The lambdas spell out the Collider& return type because a deduced one would be a copy by
        // value, not the collider attached to the object.
        std::function<Collider&(GameObject&)> add;
        glm::vec3 scale;
        float turnZ;  // degrees about z
        glm::vec3 center, extents;
    };
    const Case cases[] = {
        {"box",
         [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(glm::vec3(2, 4, 6)); },
         {1, 1, 1},
         0,
         {1, 2, 3},
         {1, 2, 3}},
        {"scaled box, offset centre",
         [](GameObject& o) -> Collider& {
             auto& b = o.AddComponent<BoxCollider>(glm::vec3(2, 4, 6));
             // The centre is in local units and scales with the object: x is 1 + 1 * 2 = 3, and
             // the half width is 2 * 2 / 2 = 2.
             b.center = {1, 0, 0};
             return b;
         },
         {2, 1, 1},
         0,
         {3, 2, 3},
         {2, 2, 3}},
        {"box turned 90°",
         [](GameObject& o) -> Collider& { return o.AddComponent<BoxCollider>(glm::vec3(2, 4, 6)); },
         {1, 1, 1},
         90,
         {1, 2, 3},
         {2, 1, 3}},
        {"sphere scaled by its largest axis",
         [](GameObject& o) -> Collider& { return o.AddComponent<SphereCollider>(0.5f); },
         {1, 3, 2},
         0,
         {1, 2, 3},
         {1.5f, 1.5f, 1.5f}},
        {"capsule along x",
         [](GameObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(0.5f, 3.0f, 0); },
         {1, 1, 1},
         0,
         {1, 2, 3},
         {1.5f, 0.5f, 0.5f}},
        {"upright capsule turned 90° lies along x",
         [](GameObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(0.5f, 3.0f, 1); },
         {1, 1, 1},
         90,
         {1, 2, 3},
         {1.5f, 0.5f, 0.5f}},
        {"capsule shorter than its width is a sphere",
         [](GameObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(1.0f, 0.5f, 2); },
         {1, 1, 1},
         0,
         {1, 2, 3},
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject& o = s.Object("Shape", {1, 2, 3});
        o.transform().SetLocalScale(c.scale);
        o.transform().SetLocalRotation(glm::angleAxis(glm::radians(c.turnZ), glm::vec3(0, 0, 1)));
        // Scale and rotation are set before the collider is added, and the bounds must already
        // include both. For the sphere that gives 0.5 * 3 = 1.5 on every axis.
        const Bounds b = c.add(o).bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.center[i], 1e-5f) << i;
            EXPECT_NEAR(b.extents[i], c.extents[i], 1e-5f) << i;
        }
    }
}

TEST(Collider, AttachedRigidbodyIsTheNearestBodyAboveAndNullForStaticOnes) {
    Scene s;
    GameObject& hips = s.Object("Hips", {0, 1, 0});
    auto& hipsBody = hips.AddComponent<Rigidbody>();
    GameObject& spine = s.Object("Spine", {0, 1.2f, 0});
    spine.transform().SetParent(&hips.transform());
    auto& spineCollider = spine.AddComponent<BoxCollider>();
    GameObject& hand = s.Object("Hand", {0, 1.5f, 0});
    hand.transform().SetParent(&spine.transform());
    auto& handBody = hand.AddComponent<Rigidbody>();
    auto& handCollider = hand.AddComponent<SphereCollider>();
    auto& wall = s.Box("Wall", {5, 0, 0}, {1, 1, 1});
    // Spine has no body of its own, so the search goes up to Hips. Hand sits below both but has a
    // body, which ends the search there.
    EXPECT_EQ(spineCollider.attachedRigidbody(), &hipsBody);
    EXPECT_EQ(handCollider.attachedRigidbody(), &handBody);
    EXPECT_EQ(wall.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST(Collider, TheDebugViewSeesEachColliderWhereBulletHasIt) {
    Scene s;
    s.Floor();
    GameObject& ball = s.Ball("Ball", {0, 2, 0}, 0.25f);
    GameObject& coin = s.Box("Coin", {3, 1, 0}, {1, 1, 1});
    coin.GetComponent<BoxCollider>()->isTrigger = true;
    GameObject& off = s.Box("Off", {5, 1, 0}, {1, 1, 1});
    off.GetComponent<BoxCollider>()->SetEnabled(false);
    // Ten steps let the ball fall a little while still in the air, so its listed position is a
    // simulated one and not just the starting point.
    s.Step(10);
    const auto shapes = s.physics.DebugShapes();
    ASSERT_EQ(shapes.size(), 3u);  // the disabled one is out of the world
    for (const PhysicsDebugShape& d : shapes) {
        const Bounds b = d.collider->bounds();
        EXPECT_NEAR(glm::distance(d.position, b.center), 0.0f, 1e-4f) << d.collider->gameObject().name;
        if (d.collider == ball.GetComponent<Collider>()) {
            EXPECT_TRUE(d.simulated);
            EXPECT_EQ(d.kind, int(Collider::Kind::Sphere));
            EXPECT_FLOAT_EQ(d.dims.x, 0.25f);
        } else if (d.collider == coin.GetComponent<Collider>()) {
            EXPECT_TRUE(d.trigger);
            // Box dimensions are half extents, so a coin of size 1 gives 0.5; for the ball, x is
            // the radius.
            EXPECT_EQ(d.dims, glm::vec3(0.5f));
        } else {
            // Only the floor is left for this branch, a static collider without a body.
            EXPECT_FALSE(d.simulated);
        }
    }
}
