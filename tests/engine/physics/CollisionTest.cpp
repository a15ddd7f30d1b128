#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/geometric.hpp>

#include "PhysicsScene.h"
#include "engine/physics/Joints.h"
#include "tests/support/AllocationCounter.h"

using namespace physics_test;

TEST(CollisionEntry, ABallLandingOnTheFloorTellsBothSidesOnceWithContactsAndImpulse) {
    Scene s;
    GameObject& floor = s.Floor();
    auto& floorHeard = floor.AddComponent<Recorder>();
    GameObject& ball = s.Ball("Ball", {0.3f, 1.25f, -0.2f}, 0.25f, 0.6f);  // 1 m above the floor
    auto& ballHeard = ball.AddComponent<Recorder>();

    float speedBefore = 0.0f;
    for (int i = 0; i < 100 && ballHeard.collisions.empty(); ++i) {
        speedBefore = -ball.GetComponent<Rigidbody>()->velocity().y;
        s.Step();
    }
    ASSERT_EQ(ballHeard.collisions.size(), 1u);
    const Collision& hit = ballHeard.collisions[0];
    EXPECT_EQ(hit.gameObject, &floor);
    EXPECT_EQ(hit.collider, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject->tag, "Floor");
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);  // where the two surfaces meet
    EXPECT_NEAR(hit.contacts[0].point.x, 0.3f, 0.02f);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    // The floor stopped the ball: about m × v upwards (4.4 m/s after a 1 m fall).
    EXPECT_GT(speedBefore, 4.0f);
    EXPECT_NEAR(hit.impulse.y, 0.6f * speedBefore, 0.6f * speedBefore * 0.25f);
    EXPECT_NEAR(glm::length(hit.impulse), hit.impulse.y, 1e-3f);
    EXPECT_GT(hit.relativeVelocity.y, 4.0f);  // the floor comes at the ball

    ASSERT_EQ(floorHeard.collisions.size(), 1u);
    const Collision& seen = floorHeard.collisions[0];
    EXPECT_EQ(seen.gameObject, &ball);
    EXPECT_EQ(seen.rigidbody, ball.GetComponent<Rigidbody>());
    ASSERT_FALSE(seen.contacts.empty());
    EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(seen.contacts[0].point, hit.contacts[0].point);
    EXPECT_FLOAT_EQ(seen.impulse.y, -hit.impulse.y);

    s.Step(100);  // resting on it is one contact, not a string of them
    EXPECT_EQ(ballHeard.collisions.size(), 1u);
    EXPECT_EQ(floorHeard.collisions.size(), 1u);
}

TEST(CollisionEntry, TheBallBounceRuleOfTheGameWorksFromTheCallback) {
    // The ball's own rule: on hitting the floor, push by (position − contact) × impulse × 250.
    struct Bounce : Component {
        int bounces = 0;
        void OnCollisionEnter(const Collision& c) override {
            if (!c.gameObject->CompareTag("Floor") || c.contacts.empty()) return;
            const glm::vec3 p = transform().position();
            GetComponent<Rigidbody>()->AddForce((p - c.contacts[0].point) * glm::length(c.impulse) * 250.0f);
            ++bounces;
        }
    };
    Scene s;
    s.Floor();
    GameObject& ball = s.Ball("Ball", {0, 1.25f, 0}, 0.25f, 0.6f);
    auto& bounce = ball.AddComponent<Bounce>();
    float highest = 0.0f;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        s.Step();
        if (bounce.bounces > 0) landed = true;
        if (landed) highest = std::max(highest, ball.transform().position().y);
    }
    EXPECT_GE(bounce.bounces, 2);
    EXPECT_GT(highest, 0.5f);  // it came back up
}

TEST(CollisionEntry, TriggersAndKinematicPairsMakeNoCollisions) {
    Scene s;
    GameObject& volume = s.Box("Volume", {0, 0, 0}, {2, 2, 2});
    volume.GetComponent<BoxCollider>()->isTrigger = true;
    auto& volumeHeard = volume.AddComponent<Recorder>();
    GameObject& wall = s.Box("Wall", {3, 0, 0}, {1, 2, 2});
    auto& wallHeard = wall.AddComponent<Recorder>();
    GameObject& ghost = s.Ball("Ghost", {0, 0, 0});
    ghost.GetComponent<Rigidbody>()->isKinematic = true;
    s.Step();
    ghost.transform().SetLocalPosition({3, 0, 0});  // a kinematic body inside a static wall
    s.Step(3);
    EXPECT_TRUE(volumeHeard.collisions.empty());
    EXPECT_TRUE(wallHeard.collisions.empty());
    EXPECT_EQ(volumeHeard.triggers.size(), 1u);
}

TEST(CollisionEntry, ASettledSceneStepsWithoutAllocating) {
    // Bodies resting on the floor and on each other, a hanging chain, a body inside a trigger: every
    // step finds the same contacts and overlaps again, and must do it in the buffers of the last one.
    Scene s;
    s.Floor();
    for (int i = 0; i < 6; ++i) {
        GameObject& o = (i % 2) ? s.Ball("Ball" + std::to_string(i), {0.6f * float(i), 0.3f, 0}, 0.3f)
                                : s.Box("Box" + std::to_string(i), {0.6f * float(i), 0.2f + 0.45f * float(i % 4), 0},
                                        {0.4f, 0.4f, 0.4f});
        if (!(i % 2)) o.AddComponent<Rigidbody>();
        o.AddComponent<Recorder>();
    }
    Rigidbody* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        GameObject& link = s.Object("Link" + std::to_string(i), {-3, 3.0f - 0.5f * float(i), 0});
        link.AddComponent<CapsuleCollider>(0.1f, 0.5f, 1).center = {0, -0.25f, 0};
        auto& rb = link.AddComponent<Rigidbody>();
        if (previous) link.AddComponent<ConeTwistJoint>().connectedBody = previous;
        else link.AddComponent<PinJoint>();
        previous = &rb;
    }
    GameObject& volume = s.Box("Volume", {3, 1, 3}, {2, 2, 2});
    volume.GetComponent<BoxCollider>()->isTrigger = true;
    volume.AddComponent<Recorder>();
    GameObject& ghost = s.Ball("Ghost", {3, 1, 3});
    ghost.GetComponent<Rigidbody>()->isKinematic = true;
    s.Step(250);
    ASSERT_EQ(volume.GetComponent<Recorder>()->triggers.size(), 1u);

    EXPECT_EQ(test_support::AllocationsDuring([&] { s.Step(50); }), 0);
    EXPECT_EQ(volume.GetComponent<Recorder>()->triggers.size(), 1u);
}
