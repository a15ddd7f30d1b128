// The shipped defender in a real world beside a player on the rig, stepped frame by frame: the rush
// at its detection range, the dive's distance, cone and line of sight, going down with the dodge
// coin, and the knock-outs at the player's final animation and on its revive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/Opponent.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RigCourt.h"
#include "tests/support/ShippedData.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A floor, the player standing at the origin facing +z, and defenders from the shipped template
// placed by each test. The level starts when the test raises the game start.
class OpponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::LayRigCourt(data.world, 80.0f);
        GameObject& root = data.world.Instantiate(CharacterRig::TemplateName);
        root.name = "Player";
        root.tag = "Player";
        player = &root.AddComponent<Player>();
        LevelManager::comboCount = 0;
        Frame();
    }
    void TearDown() override { LevelManager::comboCount = 0; }

    // A defender standing at `at`, turned by `yaw` degrees (180 faces the player down -z).
    Opponent& Defender(glm::vec3 at, float yaw = 180.0f) {
        GameObject& o = data.builder->Instantiate("templates/defender.json");
        o.transform().SetLocalPosition(at);
        o.transform().SetEulerAngles({0.0f, yaw, 0.0f});
        Opponent* d = o.GetComponent<Opponent>();
        if (!d) throw std::runtime_error("the defender template has no Opponent");
        Frame();  // started, so it hears the level start
        return *d;
    }
    void StartLevel() {
        GameManager::OnGameStart.Raise();
        Frame();
    }
    void Frame() { data.world.Tick(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The coins the dodges have paid: each one shown on screen climbs the combo.
    static int Coins() { return LevelManager::comboCount; }
    static bool Rushing(const Opponent& d) { return d.animator()->GetBool("isRunning"); }
    static bool Down(const Opponent& d) { return d.isDead && d.rig.Get()->isRagdoll() && !d.DoAction; }
    static bool Diving(const Opponent& d, float startY) { return d.transform().position().y > startY + 0.05f; }

    test_support::LogCapture quiet;
    testsupport::GameDataSession data{std::string(DD_SOURCE_DIR) + "/data"};
    Player* player = nullptr;
};

TEST_F(OpponentTest, TheShippedDefenderCarriesItsTuningBurstAndBodyTrigger) {
    const Opponent& d = Defender({0.0f, 0.0f, 20.0f});
    EXPECT_GT(d.detectionRange, d.jumpRange) << "a defender rushes before it can dive";
    EXPECT_GT(d.jumpPrecision, 0.0f) << "it dives only at a player in front of it";
    EXPECT_LT(d.jumpPrecision, 1.0f) << "a cone of zero width would never dive";
    ASSERT_NE(d.exclamationParticle.Get(), nullptr);
    EXPECT_FALSE(d.exclamationParticle.Get()->isPlaying());
    ASSERT_NE(d.BodyTrigger(), nullptr);
    EXPECT_TRUE(d.BodyTrigger()->isTrigger);
    EXPECT_TRUE(d.BodyTrigger()->gameObject().CompareTag("Opponent")) << "the player dies on touching it";
    EXPECT_FALSE(d.hasBall) << "a defender never holds the ball";
}

// The rush begins at the range itself, not only inside it, and never for a dead player.
TEST_F(OpponentTest, TheRushStartsAtExactlyTheDetectionRangeAndOnlyForALivingPlayer) {
    struct Case {
        float distance;
        bool playerAlive;
        bool rushes;
    };
    const float range = 6.0f;
    for (const Case c : {Case{range + 0.01f, true, false},
                         {range, true, true},
                         {range - 1.0f, true, true},
                         {range - 1.0f, false, false}}) {
        SCOPED_TRACE("at " + std::to_string(c.distance) + (c.playerAlive ? "" : ", player dead"));
        // Side by side on x: a rush that started would not reach the player in these frames.
        Opponent& d = Defender({c.distance, 0.0f, 0.0f}, 90.0f);
        d.detectionRange = range;
        GameManager::OnGameStart.Raise();
        player->isAlive = c.playerAlive;
        Frames(2);
        EXPECT_EQ(Rushing(d), c.rushes);
        EXPECT_EQ(d.exclamationParticle.Get()->isPlaying(), c.rushes) << "the burst over its head";
        data.world.Destroy(d.gameObject());
        Frame();
    }
}

// A defender that neither turns nor runs, so that each case is the rule alone: a player within
// the jump range, inside the cone and in sight is dived at; beside it, a little outside the
// cone, beyond the range or behind a wall the defender sees, it is not.
TEST_F(OpponentTest, ItDivesOnlyAtAPlayerWithinRangeInsideTheConeAndInSight) {
    struct Case {
        const char* what;
        float distance;
        float degreesOff;  // the player's bearing from the defender's forward axis
        int wall;          // 0 none, 1 a wall the ray sees, 2 a wall on a layer it ignores
        bool dives;
    };
    const float cone = std::acos(0.94f) * 180.0f / 3.14159265f;  // about 19.9 degrees
    for (const Case c : {Case{"ahead", 3.0f, 0.0f, 0, true},
                         {"just inside the cone", 3.0f, cone - 1.0f, 0, true},
                         {"just outside the cone", 3.0f, cone + 1.0f, 0, false},
                         {"right beside it", 1.0f, 90.0f, 0, false},
                         {"behind it", 2.0f, 180.0f, 0, false},
                         {"beyond the jump range", 3.6f, 0.0f, 0, false},
                         {"behind a wall", 3.0f, 0.0f, 1, false},
                         {"behind a wall on an ignored layer", 3.0f, 0.0f, 2, true}}) {
        SCOPED_TRACE(c.what);
        // The defender faces -z from the player's side; the player stands on the bearing.
        const float a = glm::radians(c.degreesOff);
        const glm::vec3 at = glm::vec3(-std::sin(a), 0.0f, std::cos(a)) * c.distance;
        Opponent& d = Defender(at);
        d.jumpRange = 3.5f;
        d.jumpPrecision = 0.94f;
        d.detectionRange = 10.0f;
        d.rotationSpeed = 0.0f;
        d.maxSpeed = 0.0f;
        d.layerMask.value = 1 << 0;
        GameObject* wall = nullptr;
        if (c.wall) {
            wall = &data.world.CreateGameObject("Wall");
            wall->layer = c.wall == 1 ? 0 : 3;
            wall->transform().SetLocalPosition(at * 0.5f + glm::vec3(0.0f, 1.0f, 0.0f));
            wall->AddComponent<BoxCollider>(glm::vec3(3.0f, 2.0f, 0.2f));
        }
        StartLevel();
        const float y = d.transform().position().y;
        Frames(10);
        EXPECT_EQ(Diving(d, y), c.dives) << "the dive lifts the body";
        EXPECT_EQ(d.animator()->GetLayerWeight(d.dunkLayerIndex) > 0.5f, c.dives) << "and blends its layer in";
        data.world.Destroy(d.gameObject());
        if (wall) data.world.Destroy(*wall);
        Frame();
    }
}

// A dive that ends at its clip's end leaves a ragdoll; the dodge coin waits a tenth of a second
// of real time and is paid only if the player still lives. The body trigger brings a defender
// down on the player or another defender, nothing else.
TEST_F(OpponentTest, AFinishedDiveLeavesARagdollAndPaysTheDodgeCoinIfThePlayerLives) {
    for (const bool playerDiesMeanwhile : {false, true}) {
        SCOPED_TRACE(playerDiesMeanwhile ? "the player dies meanwhile" : "the player lives");
        Opponent& d = Defender({0.0f, 0.0f, 3.0f});
        d.maxSpeed = 0.0f;
        d.rotationSpeed = 0.0f;
        StartLevel();
        const float y = d.transform().position().y;
        Frames(8);
        ASSERT_TRUE(Diving(d, y));
        EXPECT_FALSE(d.isDead) << "down only at the end of the dive clip";
        int frames = 8;
        for (; frames < 120 && !d.isDead; ++frames) Frame();
        ASSERT_TRUE(Down(d)) << "the clip's end event brings it down";
        EXPECT_GT(frames, 40) << "not before the clip is well under way";
        EXPECT_FALSE(d.BodyTrigger()->enabled()) << "a ragdoll kills nobody";
        Frames(4);
        EXPECT_EQ(Coins(), 0) << "not before the tenth of a second";
        if (playerDiesMeanwhile) player->isAlive = false;
        Frames(3);
        EXPECT_EQ(Coins(), playerDiesMeanwhile ? 0 : 1);
        Frames(30);
        EXPECT_EQ(Coins(), playerDiesMeanwhile ? 0 : 1) << "one coin a dodge";
        // Sent back to waiting by a level start, a down defender stays down.
        player->isAlive = true;
        StartLevel();
        Frames(30);
        EXPECT_FALSE(d.exclamationParticle.Get()->isPlaying()) << "no second rush";
        EXPECT_TRUE(Down(d) || d.DoAction) << "still a ragdoll";
        EXPECT_TRUE(d.rig.Get()->isRagdoll());
        data.world.Destroy(d.gameObject());
        Frame();
        LevelManager::comboCount = 0;
    }

    // The body trigger brings a waiting defender down on the player or another defender only.
    for (const char* tag : {"Floor", "Ball", "Player", "Opponent"}) {
        SCOPED_TRACE(tag);
        Opponent& d = Defender({0.0f, 0.0f, 20.0f});
        StartLevel();
        GameObject& other = data.world.CreateGameObject(std::string(tag) + "Contact");
        other.tag = tag;
        d.CapsuleCollider_OnTriggered(other.AddComponent<BoxCollider>(glm::vec3(1.0f)));
        const bool down = std::string(tag) == "Player" || std::string(tag) == "Opponent";
        EXPECT_EQ(Down(d), down);
        EXPECT_EQ(d.BodyTrigger()->enabled(), !down);
        data.world.Destroy(other);
        data.world.Destroy(d.gameObject());
        Frame();
    }
}

// Two defenders whose body triggers meet: the diving one collapses at once, long before its clip
// ends, and so does the one it ran into.
TEST_F(OpponentTest, ADivingDefenderThatTouchesAnotherCollapsesAtOnce) {
    Opponent& diver = Defender({0.0f, 0.0f, 3.4f});
    diver.rotationSpeed = 0.0f;
    // Beside the sight line, so it does not hide the player, but in the dive's path.
    Opponent& other = Defender({0.6f, 0.0f, 1.9f});
    other.detectionRange = 0.0f;
    StartLevel();
    int frames = 0;
    for (; frames < 60 && !diver.isDead; ++frames) Frame();
    ASSERT_TRUE(Down(diver)) << "the dive went past the other defender";
    EXPECT_LT(frames, 30) << "at the contact, not at the end of the clip";
    EXPECT_TRUE(Down(other));
    EXPECT_TRUE(player->isAlive);
}

// The player's final animation knocks every defender out, waiting, rushing or diving, and pays
// nothing: the player stopped being alive before it began.
TEST_F(OpponentTest, TheFinalAnimationKnocksEveryDefenderOutWithoutACoin) {
    Opponent& waiting = Defender({-8.0f, 0.0f, 8.0f});
    Opponent& rushing = Defender({5.0f, 0.0f, 0.0f}, -90.0f);
    rushing.jumpRange = 0.0f;
    Opponent& diving = Defender({0.0f, 0.0f, 3.0f});
    diving.maxSpeed = 0.0f;
    StartLevel();
    Frames(3);
    ASSERT_FALSE(Rushing(waiting));
    ASSERT_TRUE(Rushing(rushing));
    player->isAlive = false;
    Player::OnEndAnimationStarted.Raise();
    for (const Opponent* d : {&waiting, &rushing, &diving}) {
        SCOPED_TRACE(d->transform().position().x);
        EXPECT_TRUE(Down(*d));
        EXPECT_FALSE(d->BodyTrigger()->enabled());
        EXPECT_FALSE(d->charaControl()->enabled());
    }
    Frames(20);
    EXPECT_EQ(Coins(), 0);
}

// On a revive the defenders within their own detection range of the player go down without a
// coin; the others wait again and rush as the player comes near.
TEST_F(OpponentTest, OnReviveTheDefendersInRangeGoDownAndTheOthersWaitAgain) {
    Opponent& near = Defender({4.0f, 0.0f, 0.0f}, -90.0f);
    Opponent& atRange = Defender({0.0f, 0.0f, -6.0f}, 0.0f);
    Opponent& far = Defender({-9.0f, 0.0f, 0.0f}, 90.0f);
    far.detectionRange = 8.0f;
    StartLevel();
    Frames(2);
    player->isAlive = false;  // dead, and the revive is accepted
    Frames(2);
    player->ResetBasketter();
    EXPECT_TRUE(Down(near));
    EXPECT_TRUE(Down(atRange)) << "exactly at its range counts as within";
    EXPECT_FALSE(far.isDead);
    Frames(20);
    EXPECT_EQ(Coins(), 0) << "a revive's knock-outs pay nothing";
    EXPECT_FALSE(Rushing(far));
    player->transform().SetPosition({-1.5f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_TRUE(Rushing(far));
}

}  // namespace
