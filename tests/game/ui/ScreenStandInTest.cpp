// The stand-in the start and end screens replaced: neither R after a level's end nor a touch plays
// on through it any more; the end screen's collect button and the start screen's button do.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenStandIn.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(ScreenStandInTest, NeitherRNorATouchCollectsOrStartsALevel) {
    engine::World world;
    engine::Input& input = world.AddSystem<engine::Input>();
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    world.CreateGameObject("ScreenStandIn").AddComponent<ScreenStandIn>();
    int starts = 0;
    std::vector<bool> collected;
    SC_UIManager::OnUiStartGame.Subscribe([&starts] { ++starts; }, &starts);
    SC_UIManager::OnCollectMid.Subscribe([&collected](bool won) { collected.push_back(won); }, &collected);
    world.Tick(kFrame);

    manager.EndGame(true);
    input.PressKey(engine::Key::R);
    input.Press(0, {100, 200});
    for (int i = 0; i < 100; ++i) world.Tick(kFrame);
    EXPECT_TRUE(collected.empty()) << "the end screen's collect button collects, not R";
    EXPECT_EQ(starts, 0) << "the start screen's button starts a level, not any touch";
    SC_UIManager::OnUiStartGame.UnsubscribeOwner(&starts);
    SC_UIManager::OnCollectMid.UnsubscribeOwner(&collected);
}

}  // namespace
