// The shipped levels played as a player would, in the booted game, by injected touches only: a
// tap starts the level, a finger pressed low on the screen and pushed up runs the player straight
// down the court. What the run meets ends the level: the hoop's trigger and the dunk (won, the
// player hanging from the rim), a dunk-only variant's gauge stopped by a new press (the design
// event in the analytics log), a defender in the way (lost), a shot circle (won).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/Demos.h"
#include "app/GameSetup.h"
#include "app/Options.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/player/Ball.h"
#include "game/player/Player.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

class LevelPlay : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("dunkdash-play-" + std::to_string(::getpid()));
    std::optional<GameConfig> config;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;
    glm::vec2 screen{0.0f};
    std::vector<bool> ends;  // the levels' results, as the screens hear them
    int owner = 0;

    void TearDown() override {
        SC_UIManager::OnUiEndGame.UnsubscribeOwner(&owner);
        world.reset();
        fs::remove_all(dir);
    }

    // The game booted on `level`, in `variant` (empty: the save's), a few frames on; `demo` names
    // a played demo to drive it.
    void Boot(int level, const std::string& variant = "normal", const std::string& demo = "") {
        fs::remove_all(dir);
        app::Options options;
        options.headless = true;
        options.dataDir = dir.string();
        options.assetsDir = std::string(DD_SOURCE_DIR) + "/data";
        options.level = level;
        options.variant = variant;
        options.demo = demo;
        std::string error;
        config = app::MakeConfig(options, /*headless=*/true, error);
        ASSERT_TRUE(config) << error;
        world = std::make_unique<engine::World>(7);
        app::AddEngineSystems(*world, *config);
        ASSERT_TRUE(BootGame(*world, *config));
        app::StageGameDemo(*world, options);
        SC_UIManager::OnUiEndGame.Subscribe([this](bool won) { ends.push_back(won); }, &owner);
        Frames(30);
        // A player who has answered the consent dialog: it would take the touch that starts the
        // level (the played demos answer it by a tap of their own).
        if (demo.empty()) SDKs::Manager::OnGDPRResult(true);
        Frames(1);  // the dialog closes on its next frame
        ASSERT_NE(Player::Instance(), nullptr) << "level " << level << " is built with its player";
        input = world->GetSystem<engine::Input>();
        ASSERT_NE(input, nullptr);
        screen = engine::Renderer::Of(*world).drawableSize();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(kFrame);
    }
    // Frames until `done` holds, `limit` at most; whether it held.
    template <class F>
    bool Until(F&& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) world->Tick(kFrame);
        return done();
    }
    glm::vec2 Low() const { return {screen.x * 0.5f, screen.y * 0.3f}; }
    // The first touch starts the level; the second, held and pushed up, runs straight forward. The
    // finger stays down.
    void StartAndRunStraight() {
        input->Press(0, Low());
        Frames(1);
        input->Release(0, Low());
        Frames(20);
        input->Press(0, Low());
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            input->Move(0, Low() + glm::vec2(0.0f, screen.y * 0.02f * i));
            Frames(1);
        }
    }
    // The hoop's trigger, which the character switches off as the dunk begins from it.
    bool Dunked() const {
        const engine::GameObject* basket = world->FindWithTag(Player::Instance()->basketTag);
        const engine::Collider* trigger = basket ? basket->GetComponent<engine::Collider>() : nullptr;
        return trigger && !trigger->enabled();
    }
    std::string AnalyticsLog() const { return testfiles::ReadFile(config->dataFolder / "analytics.jsonl"); }
};

// Level 1 is an open run into the hoop's trigger; level 9 has a trampoline on the line, in front
// of its wall of defenders, and the bounce dunks from 12 m out. Either way the dunk ends with the
// hands on the rim: a dunk moment that came while the arc still rose would pin them in the air.
TEST_F(LevelPlay, AStraightRunDunksAndHangsFromTheRim) {
    const struct {
        int level;
        bool trampoline;
    } cases[] = {{1, false}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ends.clear();
        Boot(c.level);
        int bounces = 0;
        Player::OnTrampoDunkStart.Subscribe([&] { ++bounces; }, &owner);
        StartAndRunStraight();
        // The slow-motion jump lasts a few seconds of real time until the clip's dunk moment.
        ASSERT_TRUE(Until([&] { return !ends.empty(); }, 1200))
            << "the player stands at z = " << Player::Instance()->transform().position().z;
        Player::OnTrampoDunkStart.UnsubscribeOwner(&owner);
        EXPECT_EQ(ends, std::vector<bool>{true});
        Player& player = *Player::Instance();
        EXPECT_TRUE(player.onDunk());
        EXPECT_EQ(bounces, c.trampoline ? 1 : 0);
        EXPECT_EQ(Dunked(), !c.trampoline) << "a ground dunk comes from the hoop's trigger";
        EXPECT_EQ(player.endState, Basketter::eEndState::Normal) << "no gauge in this variant";
        EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
        EXPECT_FALSE(player.hasBall);
        ASSERT_TRUE(player.rig->isRagdoll());
        EXPECT_TRUE(player.rig->handsPinned());
        // A second of physics later the hands are still on the rim, the body below them.
        Frames(60);
        const glm::vec3 hoop = player.hoopPos->transform().position();
        for (const engine::Transform* hand : player.rig->listHand) {
            EXPECT_NEAR(hand->position().y, hoop.y, 0.25f) << "hands at the rim's height";
            EXPECT_LT(glm::distance(hand->position(), hoop), 0.6f);
        }
        EXPECT_LT(player.rig->hips()->position().y, hoop.y - 0.8f);
        EXPECT_EQ(ends.size(), 1u);
        TearDown();
    }
}

// In a dunk-only variant the gauge swings while the player is in the air; a new press stops it
// (the finger of the run is still down), no press lets the wait run out. The grade goes into the
// analytics log of a player who accepted the consent.
TEST_F(LevelPlay, InADunkOnlyVariantTheGaugeStoppedByATapGradesTheDunk) {
    const struct {
        bool tap;
        const char* event;
        bool won;
    } cases[] = {
        {true, "\"name\":\"dunk:easy:perfect\"", true},
        {false, "\"name\":\"dunk:easy:fullfail\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap ? "tap" : "no tap");
        ends.clear();
        Boot(1, "fulldunk");
        ASSERT_TRUE(LevelManager::Instance->dunkGameMode);
        SDKs::Manager::OnGDPRResult(true);
        StartAndRunStraight();
        SC_UIManager& ui = *SC_UIManager::Instance;
        ASSERT_TRUE(Until([&] { return ui.IsDunkGaugeWaiting(); }, 240)) << "the gauge shows in the jump";
        if (c.tap) {
            ASSERT_TRUE(Until([&] { return ui.GetArrowValue() > 0.92f; }, 600)) << "the needle nears the centre";
            input->Press(1, Low());
            Frames(1);
            input->Release(1, Low());
        }
        ASSERT_TRUE(Until([&] { return !ends.empty(); }, 1500)) << "the dunk ends the level";
        EXPECT_EQ(ends, std::vector<bool>{c.won});
        EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
        const std::string log = AnalyticsLog();
        EXPECT_NE(log.find(c.event), std::string::npos) << log;
        TearDown();
    }
}

// Level 3's shot circle comes a few seconds after the start; the shot demo's finger steers the
// player onto it. The shot wins: the ball's copy drops through the hoop and the player dances.
TEST_F(LevelPlay, AShotFromLevelThreesCircleWinsTheLevel) {
    Boot(3, "normal", "shot");
    int shots = 0;
    Basketter::OnShotStart.Subscribe([&] { ++shots; }, &owner);
    ASSERT_TRUE(Until([&] { return !ends.empty(); }, 1800))
        << "the player stands at z = " << Player::Instance()->transform().position().z;
    Basketter::OnShotStart.UnsubscribeOwner(&owner);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_FALSE(Dunked()) << "a shot, not a dunk";
    const Player& player = *Player::Instance();
    EXPECT_FALSE(player.hasBall);
    const Ball* ball = Ball::Instance();
    ASSERT_NE(ball, nullptr) << "the copy of the ball took the original's place";
    const glm::vec3 hoop = player.hoopPos->transform().position();
    EXPECT_LT(glm::distance(ball->transform().position(), hoop), 0.8f) << "dropped at the hoop";
    // Pushed down through the net, it falls to the floor (and may bounce back up from it, so the
    // lowest point of the second is what tells).
    float lowest = ball->transform().position().y;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, ball->transform().position().y);
    }
    EXPECT_LT(lowest, hoop.y - 1.0f);
    EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
}

// Level 4 holds its first rusher in the middle of the court: a straight run meets him.
TEST_F(LevelPlay, ADefenderInTheWayOfAStraightRunEndsTheLevelLost) {
    Boot(4);
    StartAndRunStraight();
    ASSERT_TRUE(Until([&] { return !ends.empty(); }, 400))
        << "the player stands at z = " << Player::Instance()->transform().position().z;
    EXPECT_EQ(ends, std::vector<bool>{false});
    Player& player = *Player::Instance();
    EXPECT_FALSE(player.isAlive);
    EXPECT_TRUE(player.rig->isRagdoll());
    EXPECT_FALSE(player.onDunk()) << "the player fell before the hoop";
    EXPECT_FALSE(Dunked());
}

}  // namespace
