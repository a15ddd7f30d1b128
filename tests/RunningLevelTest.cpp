// A shipped level booted headless as the game boots it, played with injected touches: a tap on
// the start screen starts the level, a drag up the screen runs the player forward, a drag to a side steers it
// that way, a steady running frame among the level's defenders allocates nothing, the same run
// ends the same way twice, the end screen's collect after a level's end plays on, and a run into a
// defender ends in its dive; the start screen's Settings button, drawn over its tap to play, opens
// the settings and starts nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/ButtonFinder.h"
#include "app/GameSetup.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/characters/Basketter.h"
#include "game/characters/Opponent.h"
#include "game/flow/GameConfig.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_SettingScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EndScreenTaps.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
// The middle of the default 540x960 portrait screen, in pixels from the bottom left.
constexpr glm::vec2 kMiddle{270.0f, 300.0f};

struct RunningLevel : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dunkdash-running-" + std::to_string(::getpid()));
    test_support::LogCapture quiet;
    GameConfig config;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        config.dataFolder = dir;
        config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
        config.headless = true;
        config.keepSaveFile = true;
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }

    // Boots into level `level` and returns its player.
    Player& Boot(int level) {
        config.levelOverride = level;
        world = std::make_unique<engine::World>(11u);
        app::AddEngineSystems(*world, config);
        input = world->GetSystem<engine::Input>();
        EXPECT_TRUE(app::BootIntoLevel(*world, config)) << (quiet.errors.empty() ? "" : quiet.errors.front());
        // A player who has answered the consent dialog: it would take the touch that starts the level.
        SDKs::Manager::OnGDPRResult(true);
        Frames(2);
        Player* player = Player::Instance();
        if (!player) throw std::runtime_error("the built level has no player");
        return *player;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(kFrame);
    }
    // The end screen's collect tapped, and the collection played out to the faded-in start screen.
    void Collect() {
        EXPECT_TRUE(test_support::TapCollect(*world, *input, kFrame)) << "no way to collect on the end screen";
        for (int i = 0; i < 600 && SC_UIManager::Instance && SC_UIManager::Instance->IsCollecting(); ++i) Frames(1);
        Frames(1);
    }
    // The start screen's tap to play, which covers the screen: the level starts at the release.
    void TapToPlay() {
        input->Press(0, kMiddle);
        Frames(1);
        input->Release(0, kMiddle);
        Frames(1);
    }
    // Holds the finger at `to` (pixels) for `frames` frames, moving it there from where it is.
    void DragTo(glm::vec2 to, int frames) {
        input->Move(0, to);
        Frames(frames);
    }
};

TEST_F(RunningLevel, TheTapToPlayStartsTheLevelAndADragRunsAndSteersThePlayer) {
    for (const float side : {1.0f, -1.0f}) {
        Player& player = Boot(1);
        const glm::vec3 start = player.transform().position();
        input->Press(0, kMiddle);
        Frames(20);
        EXPECT_FALSE(LevelManager::IsInGame) << "the level starts at the tap's release";
        input->Release(0, kMiddle);
        Frames(1);
        ASSERT_TRUE(LevelManager::IsInGame);
        input->Press(0, kMiddle);
        Frames(20);
        EXPECT_EQ(player.speed, 0.0f) << "a finger held still does not run";
        EXPECT_EQ(player.transform().position(), start);
        // The next press is the controller's touch: dragging it runs.
        DragTo(kMiddle + glm::vec2(0.0f, 80.0f), 40);
        EXPECT_GT(player.speed, 0.0f);
        const glm::vec3 straight = player.transform().position();
        EXPECT_GT(straight.z - start.z, 0.3f) << "up the screen is down the court";
        EXPECT_NEAR(straight.x, start.x, 0.05f) << "straight ahead";
        // Screen right is world +x.
        DragTo(kMiddle + glm::vec2(side * 80.0f, 80.0f), 30);
        const float sideways = player.transform().position().x - straight.x;
        EXPECT_GT(sideways * side, 0.2f) << "side " << side << ": moved " << sideways;
        input->Release(0, kMiddle);
        Frames(1);
    }
}

// The Settings button lies over the tap to play that covers the screen: its tap opens the settings,
// whose dimmed backdrop takes the taps around the panel, and only the tap once they are closed
// starts the level.
TEST_F(RunningLevel, TheSettingsButtonOpensTheSettingsOverTheTapToPlayAndStartsNothing) {
    Boot(1);
    Frames(30);  // the start screen's button has popped in
    const auto tap = [&](glm::vec2 at) {
        input->Press(0, at);
        Frames(1);
        input->Release(0, at);
        Frames(1);
    };
    glm::vec2 settings, close;
    ASSERT_TRUE(app::FindButton(*world, "Settings", settings));
    tap(settings);
    ASSERT_NE(SC_SettingScreen::instance, nullptr);
    EXPECT_TRUE(SC_SettingScreen::instance->isShown());
    EXPECT_FALSE(LevelManager::IsInGame) << "the settings button's tap went through to the tap to play";
    tap(kMiddle + glm::vec2(0.0f, -250.0f));  // below the panel, on the backdrop
    EXPECT_FALSE(LevelManager::IsInGame) << "a tap beside the settings panel started the level";
    ASSERT_TRUE(app::FindButton(*world, "Close", close));
    Frames(30);  // the close button has popped in
    tap(close);
    EXPECT_FALSE(SC_SettingScreen::instance->isShown());
    EXPECT_FALSE(LevelManager::IsInGame);
    TapToPlay();
    EXPECT_TRUE(LevelManager::IsInGame);
}

// Once running, a frame of the level (touch processing, the characters' steps and animation,
// physics, the camera, drawing into the render lists) reuses every buffer it needs.
TEST_F(RunningLevel, ASteadyRunningFrameAllocatesNothing) {
    // Level 5: a defender on each side of an open middle, where the weaving run goes.
    Player& player = Boot(5);
    const std::size_t characters = LevelManager::Instance->level.Get()->GetComponentsInChildren<Basketter>(true).size();
    ASSERT_GE(characters, 3u) << "the player among its defenders";
    TapToPlay();
    input->Press(0, kMiddle);
    // Warm up: the first frames of a run fill the buffers a run needs, each to its working size.
    glm::vec2 finger = kMiddle;
    const auto steer = [&](int frame) {
        finger.x = kMiddle.x + (frame % 40 < 20 ? 40.0f : -40.0f);
        input->Move(0, finger);
        world->Tick(kFrame);
    };
    for (int i = 0; i < 60; ++i) steer(i);
    ASSERT_GT(player.speed, 0.0f);
    ASSERT_TRUE(player.isAlive);
    const long allocations = test_support::AllocationsDuring([&] {
        for (int i = 60; i < 90; ++i) steer(i);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(player.isAlive) << "the measured frames must be frames of a run";
}

// The same scripted run of a level, twice from a fresh boot with the same seed: every character
// ends where it ended the first time, bit for bit (replays and the benchmarks depend on it).
TEST_F(RunningLevel, TheSameScriptedRunEndsTheSameWayTwice) {
    std::vector<glm::vec3> ends[2];
    for (auto& end : ends) {
        Boot(5);
        TapToPlay();
        input->Press(0, kMiddle);
        for (int i = 0; i < 150; ++i) {
            input->Move(0, kMiddle + glm::vec2(std::sin(static_cast<float>(i) * 0.1f) * 60.0f, 80.0f));
            Frames(1);
        }
        for (const Basketter* c : LevelManager::Instance->level.Get()->GetComponentsInChildren<Basketter>(true))
            end.push_back(c->transform().position());
    }
    ASSERT_GE(ends[0].size(), 3u);
    ASSERT_EQ(ends[0].size(), ends[1].size());
    for (std::size_t i = 0; i < ends[0].size(); ++i) {
        EXPECT_EQ(ends[0][i].x, ends[1][i].x) << "character " << i;
        EXPECT_EQ(ends[0][i].y, ends[1][i].y) << "character " << i;
        EXPECT_EQ(ends[0][i].z, ends[1][i].z) << "character " << i;
    }
    EXPECT_NE(ends[0][0], glm::vec3(0.0f));
}

// After a level ends, the end screen's collect runs the collection: a won level builds the next
// level number with a fresh player at its start, a lost one the same level again; the next
// tap to play starts it.
TEST_F(RunningLevel, CollectingAfterTheEndPlaysOnWithTheNextLevelAfterAWin) {
    Player& first = Boot(1);
    const glm::vec3 start = first.transform().position();
    TapToPlay();
    input->Press(0, kMiddle);
    Frames(1);
    DragTo(kMiddle + glm::vec2(0.0f, 80.0f), 30);
    input->Release(0, kMiddle);
    Frames(1);
    EXPECT_EQ(Player::Instance(), &first);

    struct Step {
        bool won;
        int level;
    };
    for (const Step step : {Step{true, 2}, Step{false, 2}}) {
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        SC_UIManager::Instance->EndGame(step.won);
        Frames(1);
        Collect();
        EXPECT_EQ(LevelManager::Instance->currentLevel, step.level) << "won " << step.won;
        Player* player = Player::Instance();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->speed, 0.0f);
        EXPECT_LT(player->transform().position().z, start.z + 0.5f) << "a fresh player at the start";
        TapToPlay();
        EXPECT_TRUE(LevelManager::IsInGame) << "the tap to play starts the rebuilt level";
        input->Press(0, kMiddle);
        Frames(1);
        DragTo(kMiddle + glm::vec2(0.0f, 80.0f), 30);
        EXPECT_GT(player->speed, 0.0f) << "and its drag runs the player";
        input->Release(0, kMiddle);
        Frames(1);
    }
}

// A straight run down level 1 reaches the hoop: the player's final animation begins, and collecting
// counts the level as won and builds level 2.
TEST_F(RunningLevel, CollectingAfterTheDunkPlaysOnWithTheNextLevel) {
    Player& player = Boot(1);
    const glm::vec3 start = player.transform().position();
    bool ended = false;
    int owner = 0;
    SC_UIManager::OnUiEndGame.Subscribe([&](bool) { ended = true; }, &owner);
    TapToPlay();
    input->Press(0, kMiddle);
    Frames(1);
    input->Move(0, kMiddle + glm::vec2(0.0f, 80.0f));
    for (int i = 0; i < 1200 && !ended; ++i) Frames(1);
    SC_UIManager::OnUiEndGame.UnsubscribeOwner(&owner);
    ASSERT_TRUE(ended) << "the run never reached the hoop, or its dunk never ended";
    EXPECT_TRUE(player.onDunk());
    input->Release(0, kMiddle);
    Frames(1);
    Collect();
    EXPECT_EQ(LevelManager::Instance->currentLevel, 2);
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_LT(glm::distance(Player::Instance()->transform().position(), start), 0.5f) << "a fresh player at the start";
}

// Level 4's rusher stands in the middle of the straight line to the hoop: a run straight at it
// meets its rush at its detection range and its dive inside its jump range, and the dive's body
// contact kills the player and loses the level, once.
TEST_F(RunningLevel, AStraightRunIntoLevelFoursDefenderEndsInItsDiveAndLosesTheLevel) {
    Player& player = Boot(4);
    const std::vector<Opponent*> defenders = LevelManager::Instance->level.Get()->GetComponentsInChildren<Opponent>(
        true);
    ASSERT_EQ(defenders.size(), 1u);
    const Opponent& defender = *defenders.front();
    std::vector<bool> ends;
    int owner = 0;
    SC_UIManager::OnUiEndGame.Subscribe([&](bool won) { ends.push_back(won); }, &owner);
    const auto gap = [&] { return glm::distance(player.transform().position(), defender.transform().position()); };
    float rushBefore = -1.0f, rushAfter = -1.0f, diveAt = -1.0f;
    TapToPlay();
    input->Press(0, kMiddle);
    Frames(1);
    input->Move(0, kMiddle + glm::vec2(0.0f, 80.0f));
    for (int i = 0; i < 300 && player.isAlive; ++i) {
        const float before = gap();
        Frames(1);
        if (rushBefore < 0.0f && defender.exclamationParticle.Get()->isPlaying()) {
            rushBefore = before;
            rushAfter = gap();
        }
        if (diveAt < 0.0f && defender.animator()->GetLayerWeight(defender.dunkLayerIndex) > 0.0f) diveAt = before;
    }
    SC_UIManager::OnUiEndGame.UnsubscribeOwner(&owner);
    ASSERT_FALSE(player.isAlive) << "the run passed the defender; it stands at z = "
                                 << defender.transform().position().z;
    // The rush begins in the frame the gap closes to the range: under it at that frame's end, and
    // at its start less than one frame's run (7 m/s) short of it.
    EXPECT_LE(rushAfter, defender.detectionRange);
    EXPECT_GT(rushBefore, defender.detectionRange - 0.15f);
    EXPECT_GT(diveAt, 0.0f) << "the defender dived";
    EXPECT_LT(diveAt, defender.jumpRange);
    EXPECT_TRUE(player.rig.Get()->isRagdoll()) << "the player falls as a ragdoll";
    Frames(1);
    EXPECT_TRUE(defender.isDead) << "and so does the defender, at the contact";
    EXPECT_TRUE(defender.rig.Get()->isRagdoll());
    EXPECT_FALSE(player.hasBall);
    EXPECT_EQ(ends, std::vector<bool>{false}) << "the level is lost, once";
    EXPECT_LT(player.transform().position().z, defender.transform().position().z + 1.0f) << "it never got past";
}

}  // namespace
