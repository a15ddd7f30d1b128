// The press-start prompt of the screen manager: the double tap and the flip read it, so its timing
// is on real time (a level may start while the game clock is stopped) and a level that ends within
// the delay must not have its prompt hidden afterwards.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/ui/SC_UIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct PromptTest : ::testing::Test {
    engine::World world;
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
};

TEST_F(PromptTest, ItGoesAFifthOfARealSecondAfterTheStartEvenWithTheGameClockStopped) {
    Frames(1);
    EXPECT_TRUE(manager.IsPressStartDisplayed());
    world.time().timeScale = 0.0f;
    SC_UIManager::OnUiStartGame.Raise();
    Frames(11);  // 0.183 s
    EXPECT_TRUE(manager.IsPressStartDisplayed());
    Frames(2);  // 0.217 s
    EXPECT_FALSE(manager.IsPressStartDisplayed());
}

TEST_F(PromptTest, ALevelThatEndsWithinTheDelayKeepsItsPrompt) {
    Frames(1);
    SC_UIManager::OnUiStartGame.Raise();
    Frames(5);
    manager.EndGame(false);
    Frames(30);
    EXPECT_TRUE(manager.IsPressStartDisplayed());

    // The next level's start hides it again.
    SC_UIManager::OnUiStartGame.Raise();
    Frames(13);
    EXPECT_FALSE(manager.IsPressStartDisplayed());
}

}  // namespace
