// The stand-in for the end screen's collect button: R plays on only after the level has ended (with
// the outcome the collection needs), once per ended level, and a touch never starts a level (the
// start screen's button does).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenStandIn.h"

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

TEST_F(ScreenStandInTest, RPlaysOnOnlyAfterALevelsEndAndATouchStartsNothing) {
    PressR();
    EXPECT_TRUE(collected.empty()) << "nothing to collect before a level has ended";
    Tap();
    EXPECT_EQ(starts, 0) << "the start screen's button starts a level, not any touch";
    SC_UIManager::OnUiStartGame.Raise();
    PressR();
    EXPECT_TRUE(collected.empty()) << "R while the level runs";

    manager.EndGame(true);
    PressR();
    EXPECT_EQ(collected, std::vector<bool>{true});
    EXPECT_EQ(resets, 1) << "the collection resets the game";
    PressR();
    EXPECT_EQ(collected.size(), 1u) << "one collection per ended level";

    // A lost level is collected as lost.
    SC_UIManager::OnUiStartGame.Raise();
    manager.EndGame(false);
    PressR();
    EXPECT_EQ(collected, (std::vector<bool>{true, false}));

    // A level still under way (the player on its way to the hoop) is not collected.
    SC_UIManager::OnUiStartGame.Raise();
    PressR();
    EXPECT_EQ(collected.size(), 2u);
    EXPECT_EQ(starts, 3);
}

}  // namespace
