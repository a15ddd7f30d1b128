// The stand-in for the start and end screens: the first touch of a built level starts it once, R
// plays on only after the level has ended or the player reached the hoop (with the outcome the
// collection needs), and the rebuilt level waits for a touch again, on its start screen only.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenStandIn.h"
#include "game/ui/StartScreen.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ScreenStandInTest : ::testing::Test {
    engine::World world;
    engine::Input& input = world.AddSystem<engine::Input>();
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
    GameManager& game = world.CreateGameObject("GameManager").AddComponent<GameManager>();
    ScreenStandIn& standIn = world.CreateGameObject("ScreenStandIn").AddComponent<ScreenStandIn>();
    int starts = 0, resets = 0;
    std::vector<bool> collected;

    void SetUp() override {
        SC_UIManager::OnUiStartGame.Subscribe([this] { ++starts; }, this);
        SC_UIManager::OnCollectMid.Subscribe([this](bool won) { collected.push_back(won); }, this);
        GameManager::OnGameReset.Subscribe([this] { ++resets; }, this);
        Frames(1);
    }
    void TearDown() override {
        SC_UIManager::OnUiStartGame.UnsubscribeOwner(this);
        SC_UIManager::OnCollectMid.UnsubscribeOwner(this);
        GameManager::OnGameReset.UnsubscribeOwner(this);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void Tap(int finger = 0) {
        input.Press(finger, {100, 200});
        Frames(1);
        input.Release(finger, {100, 200});
        Frames(1);
    }
    // R, and the time the collection it may start takes to reset the game (no fade screen here).
    void PressR() {
        input.PressKey(engine::Key::R);
        Frames(100);
    }
};

TEST_F(ScreenStandInTest, TheFirstTouchStartsTheLevelOnceAndRPlaysOnAfterItsEnd) {
    PressR();
    EXPECT_TRUE(collected.empty()) << "nothing to collect before a level has ended";
    input.Press(0, {100, 200});
    Frames(1);
    EXPECT_EQ(starts, 1);
    input.Move(0, {120, 260});
    Frames(3);
    input.Release(0, {120, 260});
    Tap(1);
    EXPECT_EQ(starts, 1) << "a running level is not started again";
    PressR();
    EXPECT_TRUE(collected.empty()) << "R while the level runs";

    manager.EndGame(true);
    Tap();
    EXPECT_EQ(starts, 1) << "an ended level is not started by a touch";
    PressR();
    EXPECT_EQ(collected, std::vector<bool>{true});
    EXPECT_EQ(resets, 1) << "the collection resets the game";
    PressR();
    EXPECT_EQ(collected.size(), 1u) << "one collection per ended level";

    // The rebuilt level waits for its touch; a lost level is collected as lost.
    Tap();
    EXPECT_EQ(starts, 2);
    manager.EndGame(false);
    PressR();
    EXPECT_EQ(collected, (std::vector<bool>{true, false}));

    // A level still under way (the player on its way to the hoop) is not collected.
    Tap();
    EXPECT_EQ(starts, 3);
    PressR();
    EXPECT_EQ(collected.size(), 2u);
}

TEST_F(ScreenStandInTest, ATouchStartsALevelOnlyWhileTheStartScreenShows) {
    engine::GameObject& root = world.CreateGameObject("StartScreen");
    world.CreateGameObject("Parent", &root.transform());
    StartScreen& start = root.AddComponent<StartScreen>();
    manager.start_screen = engine::MakeHandle(start);
    start.ShowScreen(false);  // a full set of keys: the collection came back on the chest screen
    Tap();
    EXPECT_EQ(starts, 0) << "a touch on the chest screen is not a start";
    start.ShowScreen(true);
    Tap();
    EXPECT_EQ(starts, 1);
}

}  // namespace
