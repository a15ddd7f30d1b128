/*
 * Drives rigid bodies through ticks of a World and compares the resulting velocities and
 * transforms with hand-worked numbers. Each scenario builds its own Scene, sets forces, flags or
 * transforms on it, and calls Step, which advances the simulation by 0.02 s per step. Poses travel
 * both ways: a kinematic body takes its pose from the transform that game code writes, while a
 * dynamic body writes its pose back, unless game code has moved it since. Exact comparisons mark
 * values the step must leave untouched; tolerances leave room for integration, contact and drag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsScene.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

// Force and Impulse divide by the mass, and Force and Acceleration scale with the step, so 10 on a
// 2 kg body gives 0.1, 0.2, 5 and 10 m/s in table order.
TEST(Rigidbody, AddForceChangesVelocityByTheModesRuleAtTheNextStepOnly) {
    struct Case {
        ForceMode mode;
        float expectedDeltaV;  // for F = 10 along x, m = 2, step 0.02
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Scene s;
        GameObject& ball = s.Ball("Ball", {0, 5, 0}, 0.25f, 2.0f);
        auto* rb = ball.GetComponent<Rigidbody>();
        rb->useGravity = false;
        s.Step();
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));  // nothing before the step
        s.Step();
        EXPECT_FLOAT_EQ(rb->velocity().x, c.expectedDeltaV);
        EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
        s.Step(3);  // applied once, not every step
        EXPECT_FLOAT_EQ(rb->velocity().x, c.expectedDeltaV);
        // Four steps have run since the push, and the first already moves the ball at the new
        // velocity, so the impulse case travels 5 * 0.02 * 4 = 0.4 m.
        EXPECT_NEAR(ball.transform().position().x, c.expectedDeltaV * 0.02f * 4.0f, 1e-4f);
    }
}

// The one-off push is queued before the body has ever been stepped and must survive its first
// step. Pusher adds 4 N to a 1 kg ball on each of ten steps, giving 0.8 m/s; if FixedUpdate ran
// after the simulation, the last push would be missing and z would read 0.72.
TEST(Rigidbody, ForcesAddedBeforeTheFirstStepAndInFixedUpdateCount) {
    struct Pusher : Component {
        void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce({0, 0, 4}); }
    };
    Scene s;
    GameObject& ball = s.Ball("Ball", {0, 5, 0}, 0.25f, 1.0f);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    ball.AddComponent<Pusher>();
    s.Step(10);
    EXPECT_FLOAT_EQ(rb->velocity().x, 1.0f);
    EXPECT_NEAR(rb->velocity().z, 4.0f * 0.02f * 10.0f, 1e-5f);
}

TEST(Rigidbody, GravityPullsDynamicBodiesThatUseIt) {
    Scene s;
    GameObject& falling = s.Ball("Falling", {0, 10, 0});
    GameObject& floating = s.Ball("Floating", {3, 10, 0});
    floating.GetComponent<Rigidbody>()->useGravity = false;
    s.Step(50);
    EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
    // Velocity is updated before position, so the discrete fall over 50 steps is 9.81 * 0.02 *
    // 0.02 * 1275, about 5.00 m against the ideal 4.905 m. The tolerance covers that gap of
    // roughly 0.1 m.
    EXPECT_NEAR(falling.transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating.transform().position(), glm::vec3(3, 10, 0));

    s.physics.SetGravity({0, 0, 0});
    const glm::vec3 v = falling.GetComponent<Rigidbody>()->velocity();
    s.Step(5);
    // Exact equality also requires that no linear drag acts on a default body.
    EXPECT_EQ(falling.GetComponent<Rigidbody>()->velocity(), v);
}

TEST(Rigidbody, KinematicBodiesFollowTheirTransformAndCarryDynamicOnes) {
    Scene s;
    // Half of the platform's height plus half of the crate's is 0.25 + 0.5, so the crate starts in
    // touching contact at y = 0.75.
    GameObject& platform = s.Box("Platform", {0, 0, 0}, {4, 0.5f, 4});
    auto& prb = platform.AddComponent<Rigidbody>();
    prb.isKinematic = true;
    GameObject& crate = s.Box("Crate", {0, 0.75f, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    s.Step(20);
    EXPECT_NEAR(crate.transform().position().y, 0.75f, 0.02f);  // resting on it

    for (int i = 0; i < 50; ++i) {
        // 1 m/s up, moved by game code
        platform.transform().SetLocalPosition(platform.transform().localPosition() + glm::vec3(0.0f, 0.02f, 0.0f));
        s.Step();
        EXPECT_EQ(platform.transform().position().y, prb.position().y);  // never moved by the step
    }
    EXPECT_NEAR(platform.transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(crate.transform().position().y, 1.75f, 0.05f);  // lifted with it
    // The crate must pick up the platform's speed, 0.02 m per 0.02 s, and not merely be pushed out
    // of an overlap on each step.
    EXPECT_NEAR(crate.GetComponent<Rigidbody>()->velocity().y, 1.0f, 0.2f);
}

TEST(Rigidbody, AKinematicBodyBelowOneLetGoStaysWhereItWasLastPut) {
    // A bone with a collider and below it a finger with a kinematic body and nothing else (which
    // nothing in Bullet can feel): the finger is moved by a script for a while, then the bone is
    // let go and falls. The finger keeps the place it was last put in, not an older one, and is
    // not dragged down with the bone.
    Scene s;
    GameObject& bone = s.Box("Bone", {0, 3, 0}, {0.2f, 0.5f, 0.2f});
    auto& boneBody = bone.AddComponent<Rigidbody>();
    boneBody.isKinematic = true;
    GameObject& finger = s.Object("Finger", {0, 2.5f, 0});
    finger.transform().SetParent(&bone.transform(), true);
    finger.AddComponent<Rigidbody>().isKinematic = true;
    for (int i = 0; i < 20; ++i) {
        finger.transform().SetLocalPosition(finger.transform().localPosition() + glm::vec3(0.01f, 0, 0));
        s.Step();
    }
    const glm::vec3 lastPut = finger.transform().position();
    ASSERT_NEAR(lastPut.x, 0.2f, 1e-5f);
    boneBody.isKinematic = false;
    s.Step(30);
    EXPECT_LT(bone.transform().position().y, 2.5f) << "the bone fell";
    // The finger is still a child of the falling bone, so an unchanged world position means its
    // local position has to be rewritten as the parent moves.
    EXPECT_EQ(finger.transform().position(), lastPut);
}

TEST(Rigidbody, DynamicBodiesDriveTheirTransformAndJumpWhereGameCodePutsThem) {
    Scene s;
    s.Floor();
    GameObject& ball = s.Ball("Ball", {0, 3, 0});
    s.Step(10);
    const float y = ball.transform().position().y;
    EXPECT_LT(y, 3.0f);
    ball.transform().SetLocalPosition({5, 6, 0});
    // Read before the step, because the jump must keep the fall speed. The step then adds gravity
    // and moves the ball: with v.y near -1.962 it ends near 6 - 2.158 * 0.02 = 5.957.
    const glm::vec3 v = ball.GetComponent<Rigidbody>()->velocity();
    s.Step();
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 6.0f + (v.y - 9.81f * 0.02f) * 0.02f, 1e-4f);

    s.Step(200);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);  // came to rest on the floor
}

TEST(Rigidbody, SwitchingKinematicOffStartsFromRestAndSimulates) {
    // Carried along by game code (an animated bone) at 3 m/s, then let go: the push is all it gets,
    // whether its collider was on all along or comes on with the switch (a ragdoll's bones).
    for (bool colliderWithTheSwitch : {false, true}) {
        SCOPED_TRACE(colliderWithTheSwitch);
        Scene s;
        GameObject& ball = s.Ball("Ball", {0, 3, 0});
        auto* rb = ball.GetComponent<Rigidbody>();
        rb->isKinematic = true;
        if (colliderWithTheSwitch) ball.GetComponent<SphereCollider>()->SetEnabled(false);
        for (int i = 0; i < 10; ++i) {
            ball.transform().SetLocalPosition(ball.transform().localPosition() + glm::vec3(0.0f, 0.0f, 3.0f * 0.02f));
            s.Step();
        }
        EXPECT_NEAR(ball.transform().position().z, 0.6f, 1e-5f);
        EXPECT_EQ(ball.transform().position().y, 3.0f);
        rb->isKinematic = false;
        if (colliderWithTheSwitch) ball.GetComponent<SphereCollider>()->SetEnabled(true);
        rb->AddForce({250, 0, 0});
        s.Step();
        // A force of 250 N on 1 kg for one step gives 5 m/s along x. Any speed inherited from the
        // 3 m/s carry would show up in z.
        EXPECT_FLOAT_EQ(rb->velocity().x, 250.0f * 0.02f);
        EXPECT_FLOAT_EQ(rb->velocity().z, 0.0f);
        EXPECT_LT(rb->velocity().y, 0.0f);
    }
    Scene s;
    GameObject& ball = s.Ball("Ball", {0, 3, 0});
    auto* rb = ball.GetComponent<Rigidbody>();

    // Velocities game code gives right after the switch (a throw) are not wiped out by it.
    rb->isKinematic = true;
    s.Step(2);
    // The flag is cleared before the velocities are set and no step runs in between, so the step
    // that sees the switch must reset the carried motion without discarding these new values.
    rb->isKinematic = false;
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 5});
    rb->SetAngularVelocity({0, 2, 0});
    s.Step();
    EXPECT_FLOAT_EQ(rb->velocity().z, 5.0f);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 0.02f);  // less the angular drag of one step
    EXPECT_NEAR(ball.transform().position().z, 5.0f * 0.02f, 1e-5f);
}

TEST(Rigidbody, ConstraintsFreezeTheirAxes) {
    struct Case {
        const char* what;
        RigidbodyConstraints constraints;
        bool xMoves, yMoves, turns;
    };
    const Case cases[] = {
        {"free", RigidbodyConstraints::None, true, true, true},
        {"y frozen", RigidbodyConstraints::FreezePositionY, true, false, true},
        {"x and y frozen", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY, false, false,
         true},
        {"rotation frozen", RigidbodyConstraints::FreezeRotation, true, true, false},
        {"all frozen", RigidbodyConstraints::FreezeAll, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject& box = s.Box("Box", {0, 10, 0}, {1, 1, 1});
        auto& rb = box.AddComponent<Rigidbody>();
        rb.constraints = c.constraints;
        rb.SetVelocity({2, 0, 0});
        // Without drag, 5 rad/s for 0.5 s turns the box about 2.5 rad, which stays below pi and so
        // reads back unambiguously as an angle.
        rb.AddTorque({0, 0, 5}, ForceMode::VelocityChange);
        rb.AddForce({0, 0, 3}, ForceMode::VelocityChange);
        s.Step(25);
        const glm::vec3 p = box.transform().position();
        // Compared exactly with the start position, so even a tiny drift along a frozen axis
        // fails.
        EXPECT_EQ(p.x != 0.0f, c.xMoves);
        EXPECT_EQ(p.y != 10.0f, c.yMoves);
        const bool zFrozen = HasFlag(c.constraints, RigidbodyConstraints::FreezePositionZ);
        EXPECT_NEAR(p.z, zFrozen ? 0.0f : 3.0f * 0.5f, 1e-3f);
        const float turned = glm::angle(box.transform().rotation());
        EXPECT_EQ(turned > 1e-3f, c.turns) << turned;
    }
}

TEST(Rigidbody, CollidersOnChildObjectsMoveWithTheBody) {
    Scene s;
    s.Floor();
    GameObject& cart = s.Object("Cart", {0, 2, 0});
    cart.AddComponent<Rigidbody>();
    GameObject& wheel = s.Object("Wheel", {0, 0, 0});
    wheel.transform().SetParent(&cart.transform(), false);
    wheel.transform().SetLocalPosition({0, -0.5f, 0});
    wheel.AddComponent<SphereCollider>().radius = 0.5f;
    // Checked before any step: the collider must find the body on its parent as soon as the
    // hierarchy is built.
    EXPECT_EQ(wheel.GetComponent<SphereCollider>()->attachedRigidbody(), cart.GetComponent<Rigidbody>());
    s.Step(150);
    // The wheel hangs 0.5 below the cart and has radius 0.5, so contact with the floor at y = 0
    // leaves the wheel at 0.5 and the cart at 1.0.
    EXPECT_NEAR(cart.transform().position().y, 1.0f, 0.03f);  // the child's sphere rests on the floor
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.03f);
}

TEST(Rigidbody, NonFiniteInputIsIgnoredRatherThanPoisoningTheWorld) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    Scene s;
    s.Floor();
    GameObject& ball = s.Ball("Ball", {0, 0.25f, 0});
    GameObject& runner = s.Object("Runner", {3, 0, 0});
    auto& cc = runner.AddComponent<CharacterController>();
    cc.center = {0, 1, 0};
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->AddForce({nan, 0, 0});
    rb->AddForce({0, inf, 0}, ForceMode::Impulse);
    rb->AddTorque({0, nan, 0});
    rb->SetVelocity({inf, 0, 0});
    rb->SetAngularVelocity({0, 0, nan});
    EXPECT_EQ(cc.Move({nan, 0, 0}), CollisionFlags::None);
    s.Box("Lost", {nan, 0, 0}, {1, 1, 1});  // transforms broken upstream
    s.Ball("LostBall", {0, inf, 0});
    RaycastHit hit;
    EXPECT_FALSE(s.physics.Raycast({nan, 1, 0}, {0, -1, 0}, hit));
    // The origin is directly above the ball, so only the infinite direction keeps this ray from
    // hitting.
    EXPECT_FALSE(s.physics.Raycast({0, 1, 0}, {0, -inf, 0}, hit));
    s.Step(20);
    // A NaN position would fail this check too, since comparisons with NaN are false.
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    EXPECT_EQ(runner.transform().position(), glm::vec3(3, 0, 0));
    EXPECT_TRUE(s.physics.Raycast({0, 2, 0}, {0, -1, 0}, hit));  // the world still answers
}
