// The ball of the shipped player template in a real physics world: held and dribbled by the
// player, freed under the level container onto the floor, pushed back up by the floor alone, and
// the class-wide Instance surviving the shot's swap of the ball for its copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/LevelManager.h"
#include "game/player/Ball.h"
#include "game/player/Player.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

using engine::GameObject;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBallRadius = 0.12f;

class BallLife : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<testsupport::GameDataSession>(test_support::ShippedData().root());
        RegisterCharacterRig(world(), test_support::ShippedData());
        GameObject& floor = world().CreateGameObject("Court");
        floor.tag = "Floor";
        floor.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>(glm::vec3(30.0f, 1.0f, 30.0f));
        LevelManager& manager = world().CreateGameObject("Level").AddComponent<LevelManager>();
        container = &world().CreateGameObject("GameContainer");
        manager.gameContainerRef = engine::MakeHandle(*container);
    }
    void TearDown() override { session.reset(); }

    engine::World& world() { return session->world; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Tick(kFrame);
    }
    // A bare ball: a 0.6 kg body in no gravity with the ball's collider, away from everything.
    Ball& BareBall(glm::vec3 at) {
        GameObject& o = world().CreateGameObject("Ball");
        o.tag = "Ball";
        o.transform().SetLocalPosition(at);
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.mass = 0.6f;
        body.useGravity = false;
        o.AddComponent<engine::SphereCollider>(kBallRadius);
        return o.AddComponent<Ball>();
    }

    std::unique_ptr<testsupport::GameDataSession> session;
    GameObject* container = nullptr;
    test_support::LogCapture quiet;
};

TEST_F(BallLife, ThePlayerDribblesTheBallItHoldsAndLetsItGoUnderTheLevelOntoTheFloor) {
    GameObject& playerObject = session->builder->Instantiate("templates/player.json");
    Frames(1);  // the player starts and takes the ball
    Player* player = playerObject.GetComponent<Player>();
    Ball* ball = Ball::Instance();
    ASSERT_NE(ball, nullptr) << "the template's ball registers itself";
    ASSERT_EQ(ball->transform().parent(), &playerObject.transform());
    EXPECT_EQ(player->ball.Get(), ball);
    EXPECT_TRUE(player->hasBall);
    EXPECT_TRUE(ball->rigid.Get()->isKinematic);
    EXPECT_FALSE(ball->collid.Get()->enabled()) << "held, the ball takes no pickups and pushes nothing";
    EXPECT_TRUE(ball->animator.Get()->enabled());

    // Two dribbles: the ball goes down to the floor and back up to the hand, and stays beside
    // the player.
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 36; ++i) {
        Frames(1);
        const glm::vec3 p = ball->transform().position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        EXPECT_LT(glm::length(glm::vec3(p.x, 0.0f, p.z)), 0.6f) << "frame " << i;
    }
    EXPECT_LT(lowest, kBallRadius + 0.08f) << "the bounce reaches the floor";
    EXPECT_GT(highest, 0.5f) << "and the hand";

    // Shrunk while held (as a sequence may), the ball gets its first scale back when freed.
    const glm::vec3 startScale = ball->startScale;
    ball->transform().SetLocalScale(startScale * 0.5f);
    const glm::vec3 before = ball->transform().position();
    player->DropBall();
    EXPECT_FALSE(player->hasBall);
    EXPECT_EQ(player->ball.Get(), nullptr);
    EXPECT_EQ(ball->transform().parent(), &container->transform()) << "under the level container";
    EXPECT_LT(glm::length(ball->transform().position() - before), 1e-5f) << "where it was";
    EXPECT_EQ(ball->transform().localScale(), startScale);
    EXPECT_FALSE(ball->rigid.Get()->isKinematic);
    EXPECT_TRUE(ball->collid.Get()->enabled());
    EXPECT_FALSE(ball->animator.Get()->enabled());

    // It falls, bounces and comes to rest on the floor, never through it.
    float peakAfterFirstBounce = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 300; ++i) {
        const float vy = ball->rigid.Get()->velocity().y;
        Frames(1);
        const float y = ball->transform().position().y;
        EXPECT_GT(y, kBallRadius * 0.5f) << "frame " << i;  // a landing sinks in for a step or two
        if (vy < 0.0f && ball->rigid.Get()->velocity().y > 0.0f) bounced = true;
        if (bounced) peakAfterFirstBounce = std::max(peakAfterFirstBounce, y);
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(peakAfterFirstBounce, kBallRadius + 0.05f) << "the floor sends it back up";
    EXPECT_NEAR(ball->transform().position().y, kBallRadius, 0.03f) << "at rest on the floor";

    // Taken again (a revive), it rides and bounces with the player once more.
    player->TakeBall();
    EXPECT_EQ(ball->transform().parent(), &playerObject.transform());
    EXPECT_TRUE(ball->rigid.Get()->isKinematic);
    EXPECT_FALSE(ball->collid.Get()->enabled());
    EXPECT_TRUE(ball->animator.Get()->enabled());
}

// In a dunk the ball leaves the dribble for both hands: it rides in front of the palms whatever
// the pose, and a drop ends that.
TEST_F(BallLife, HeldInBothHandsTheBallRidesInFrontOfThePalmsUntilItIsDropped) {
    GameObject& playerObject = session->builder->Instantiate("templates/player.json");
    Frames(1);
    Player* player = playerObject.GetComponent<Player>();
    Ball* ball = Ball::Instance();
    ASSERT_TRUE(ball && player && player->rig);
    const std::vector<engine::Transform*>& hands = player->rig->listHand;
    ASSERT_EQ(hands.size(), 2u);
    const glm::vec3 forward = playerObject.transform().forward();
    ball->HoldInHands(hands, forward * 3.0f);
    EXPECT_TRUE(ball->inHands());
    EXPECT_FALSE(ball->animator.Get()->enabled()) << "no dribble in the hands";
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const glm::vec3 palms = (hands[0]->position() + hands[1]->position()) * 0.5f;
        EXPECT_LT(glm::length(ball->transform().position() - (palms + forward * Ball::kPalmsToCentre)), 1e-4f)
            << "frame " << i;
    }
    player->DropBall();
    EXPECT_FALSE(ball->inHands());
    const float before = ball->transform().position().y;
    Frames(10);
    EXPECT_LT(ball->transform().position().y, before - 0.05f) << "freed, it falls";
}

// What one collision of the ball adds to its body: the push is (ball - contact) x |impulse| x 250,
// so 0.12 m x 3 N.s x 250 = 90 N for one 0.02 s step on 0.6 kg is 3 m/s along the contact's
// outward line; nothing for another surface or a grazing contact.
struct Hit {
    const char* what;
    const char* tag;
    glm::vec3 impulse;
    glm::vec3 contactFromCentre;
    glm::vec3 velocityChange;
};

TEST_F(BallLife, OnlyTheFloorPushesTheBallAwayFromTheContactByItsImpulse) {
    for (const Hit h : {Hit{"the floor under it", "Floor", {0, 3, 0}, {0, -kBallRadius, 0}, {0, 3, 0}},
                        Hit{"the floor, impulse any way round", "Floor", {0, -3, 0}, {0, -kBallRadius, 0}, {0, 3, 0}},
                        Hit{"the floor's edge, beside it", "Floor", {4, 0, 0}, {-kBallRadius, 0, 0}, {4, 0, 0}},
                        Hit{"a grazing floor contact", "Floor", {0, 0, 0}, {0, -kBallRadius, 0}, {0, 0, 0}},
                        Hit{"a wall", "LevelWall", {0, 3, 0}, {0, -kBallRadius, 0}, {0, 0, 0}},
                        Hit{"an untagged prop", "", {0, 3, 0}, {0, -kBallRadius, 0}, {0, 0, 0}}}) {
        SCOPED_TRACE(h.what);
        Ball& ball = BareBall({0.0f, 20.0f, 0.0f});
        GameObject& other = world().CreateGameObject("Other");
        other.tag = h.tag;
        Frames(1);
        engine::Collision collision;
        collision.gameObject = &other;
        collision.impulse = h.impulse;
        collision.contacts.push_back({ball.transform().position() + h.contactFromCentre, glm::vec3(0.0f), 0.0f});
        ball.OnCollisionEnter(collision);
        Frames(3);  // the force is spent in the next physics step
        const glm::vec3 v = ball.rigid.Get()->velocity();
        EXPECT_NEAR(v.x, h.velocityChange.x, 1e-3f);
        EXPECT_NEAR(v.y, h.velocityChange.y, 1e-3f);
        EXPECT_NEAR(v.z, h.velocityChange.z, 1e-3f);
        world().Destroy(ball.gameObject());
        world().Destroy(other);
        Frames(1);
    }
}

TEST_F(BallLife, TheShotsCopyKeepsInstanceWhenTheBallItReplacesIsDestroyed) {
    Ball& original = BareBall({0.0f, 2.0f, 0.0f});
    Frames(1);
    ASSERT_EQ(Ball::Instance(), &original);
    // The shot copies the ball into the net and destroys the one it was copied from.
    Ball& copy = BareBall({0.0f, 3.0f, 10.0f});
    EXPECT_EQ(Ball::Instance(), &copy) << "the copy registers at its creation";
    world().Destroy(original.gameObject());
    Frames(1);
    EXPECT_EQ(Ball::Instance(), &copy) << "the original goes without taking the copy's place with it";
    // The level's rebuild destroys the copy, the last ball: no ball is left to point at.
    world().Destroy(copy.gameObject());
    Frames(1);
    EXPECT_EQ(Ball::Instance(), nullptr);
}

}  // namespace
