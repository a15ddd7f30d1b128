#include <gtest/gtest.h>

#include "PhysicsScene.h"

using namespace physics_test;

namespace {

// A 2 m tall controller standing on a floor at y = 0 (its origin at its feet).
struct Court : Scene {
    // The order of these two members matters: cc is initialised through player, and both come
    // after the Scene base that creates the object.
    GameObject& player;
    CharacterController& cc;
    Court() : player(Object("Player", {0, 0, 0}, "Player")), cc(player.AddComponent<CharacterController>()) {
        Floor();
        cc.radius = 0.5f;
        cc.height = 2.0f;
        // Half the height above the origin, so the capsule's lowest point is 1 - 2 / 2 = 0.
        cc.center = {0, 1, 0};
        cc.skinWidth = 0.02f;
        cc.stepOffset = 0.3f;
    }
    glm::vec3 feet() const { return player.transform().position(); }
};

}  // namespace

TEST(CharacterController, WalksOnTheFloorAndStaysGroundedWithGravity) {
    Court s;
    // Each move also pushes 0.2 down into the floor. That must cost no forward travel: 50 × 0.05 =
    // 2.5.
    for (int i = 0; i < 50; ++i) s.cc.Move({0.05f, -0.2f, 0.0f});
    EXPECT_TRUE(s.cc.isGrounded());
    EXPECT_NEAR(s.feet().x, 2.5f, 1e-3f);
    EXPECT_GE(s.feet().y, -1e-3f);
    EXPECT_LE(s.feet().y, s.cc.skinWidth + 1e-3f);
}

TEST(CharacterController, FallsOntoTheFloorAndLandsOnIt) {
    Court s;
    s.player.transform().SetLocalPosition({0, 3, 0});
    EXPECT_EQ(s.cc.Move({0, -0.5f, 0}), CollisionFlags::None);
    EXPECT_FALSE(s.cc.isGrounded());
    EXPECT_NEAR(s.feet().y, 2.5f, 1e-4f);
    for (int i = 0; i < 10; ++i) s.cc.Move({0, -0.5f, 0});
    EXPECT_TRUE(s.cc.isGrounded());
    EXPECT_NEAR(s.feet().y, 0.0f, s.cc.skinWidth + 1e-3f);
}

TEST(CharacterController, SlidesAlongAWallItRunsIntoAtAnAngle) {
    Court s;
    s.Box("LevelWall", {2.0f, 1.0f, 0.0f}, {1, 2, 40});  // its face at x = 1.5
    CollisionFlags all = CollisionFlags::None;
    // The moves ask for 4 m in both x and z. The capsule's radius of 0.5 stops x at 1.5 - 0.5 =
    // 1.0, while z should keep nearly all of its 4 m.
    for (int i = 0; i < 40; ++i) all |= s.cc.Move({0.1f, -0.05f, 0.1f});
    EXPECT_TRUE(HasFlag(all, CollisionFlags::Sides));
    EXPECT_LE(s.feet().x, 1.0f + 1e-3f);                   // never through the wall
    EXPECT_GE(s.feet().x, 1.0f - s.cc.skinWidth - 1e-3f);  // pressed against it
    EXPECT_GT(s.feet().z, 3.5f);                           // the along-wall part of the move kept going
    EXPECT_TRUE(s.cc.isGrounded());
}

TEST(CharacterController, ABoxStopsItUnlessItIsLowEnoughToStepOnto) {
    struct Case {
        float boxHeight;
        bool climbs;
    };
    // The two heights lie either side of the step offset of 0.3.
    for (const Case c : {Case{1.0f, false}, Case{0.2f, true}}) {
        SCOPED_TRACE(c.boxHeight);
        Court s;
        s.Box("Box", {0, c.boxHeight * 0.5f, 3.0f}, {2, c.boxHeight, 2});  // near face at z = 2
        CollisionFlags all = CollisionFlags::None;
        for (int i = 0; i < 40; ++i) all |= s.cc.Move({0, -0.1f, 0.1f});
        if (c.climbs) {
            EXPECT_NEAR(s.feet().y, c.boxHeight, s.cc.skinWidth + 1e-3f);
            // The full 40 × 0.1 = 4 m was covered, so stepping up took nothing from the forward
            // motion.
            EXPECT_NEAR(s.feet().z, 4.0f, 1e-3f);
        } else {
            EXPECT_TRUE(HasFlag(all, CollisionFlags::Sides));
            // The near face at 2 minus the radius of 0.5.
            EXPECT_NEAR(s.feet().z, 1.5f, s.cc.skinWidth + 1e-3f);
            EXPECT_NEAR(s.feet().y, 0.0f, s.cc.skinWidth + 1e-3f);
        }
        EXPECT_TRUE(s.cc.isGrounded());
    }
}

TEST(CharacterController, HitsACeilingAboveAndIgnoresItsOwnBodyAndTriggers) {
    Court s;
    s.Box("Ceiling", {0, 3.0f, 0}, {4, 1, 4});  // underside at y = 2.5
    GameObject& ownBody = s.Object("Body", {0, 1, 0});
    ownBody.transform().SetParent(&s.player.transform());
    ownBody.AddComponent<CapsuleCollider>(0.5f, 2.0f);  // the character's own collider overlaps it
    GameObject& volume = s.Box("Hint", {0, 1, 0}, {3, 3, 3});
    volume.GetComponent<BoxCollider>()->isTrigger = true;

    // The head is at 2 and the ceiling at 2.5, so only half of this move fits. Treating the own
    // body or the trigger as an obstacle would hold it back sooner.
    const CollisionFlags f = s.cc.Move({0, 1.0f, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_NEAR(s.feet().y, 0.5f, s.cc.skinWidth + 1e-3f);
}

TEST(CharacterController, ADisabledControllerDoesNotMove) {
    Court s;
    s.cc.SetEnabled(false);
    EXPECT_EQ(s.cc.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(s.feet(), glm::vec3(0.0f));
}

TEST(CharacterController, IsPushedOutOfAColliderItWasPlacedInside) {
    Court s;
    s.Box("Crate", {0.6f, 1.0f, 0}, {0.5f, 2, 2});  // overlaps the capsule's right side by 0.15
    // The move itself has no sideways part, so any change in x comes from resolving the overlap.
    s.cc.Move({0, -0.01f, 0});
    // The crate's left face is at 0.6 - 0.25 = 0.35; the capsule's centre must end a radius to the
    // left of it, at -0.15 or less, give or take 0.01.
    EXPECT_LE(s.feet().x, 0.6f - 0.25f - 0.5f + 1e-2f);
}

TEST(CharacterController, IsStoppedByWhatMovedEarlierInTheFrame) {
    // The obstacle is first where Bullet sees it off the path (a move syncs it there), then moved
    // across the path before the character's next move in the same frame, with no step between: a
    // box moved by a script, by its parent, on a kinematic body, or another character that moved
    // itself. The character walking 3 m along +z stops at it.
    struct Case {
        const char* what;
        enum { Box, Parent, Kinematic, Character } obstacle;
        float stopsAt;  // largest z of the feet
    };
    const Case cases[] = {
        {"a box moved by a script", Case::Box, 1.5f},
        {"a box whose parent moved", Case::Parent, 1.5f},
        {"a box on a kinematic body", Case::Kinematic, 1.5f},
        {"a defender that moved itself", Case::Character, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Court s;
        GameObject& holder = s.Object("Holder", {0, 0, 0});
        GameObject& obstacle = s.Object("Obstacle", {10, 0, 2.5f});
        obstacle.transform().SetParent(&holder.transform());
        if (c.obstacle == Case::Character) {
            auto& other = obstacle.AddComponent<CharacterController>();
            other.radius = 0.5f;
            other.height = 2.0f;
            other.center = {0, 1, 0};
            obstacle.transform().SetLocalPosition({10, 0, 2});
        } else {
            obstacle.AddComponent<BoxCollider>().size = {2, 2, 1};
            obstacle.transform().SetLocalPosition({10, 1, 2.5f});
            if (c.obstacle == Case::Kinematic) obstacle.AddComponent<Rigidbody>().isKinematic = true;
        }
        s.cc.Move({0, -0.01f, 0});
        switch (c.obstacle) {
            case Case::Box:
            case Case::Kinematic: obstacle.transform().SetLocalPosition({0, 1, 2.5f}); break;
            case Case::Parent: holder.transform().SetLocalPosition({-10, 0, 0}); break;
            case Case::Character: obstacle.GetComponent<CharacterController>()->Move({-10, 0, 0}); break;
        }
        s.cc.Move({0, 0, 3});
        EXPECT_LE(s.feet().z, c.stopsAt + 1e-3f);
        EXPECT_GE(s.feet().z, c.stopsAt - s.cc.skinWidth - 1e-3f);
    }
}
