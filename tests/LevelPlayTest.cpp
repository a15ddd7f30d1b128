// The shipped first level played as a player would, in the booted game: a finger pressed low on
// the screen and pushed up runs the player straight down the court, and that run alone reaches
// the hoop's trigger and starts the dunk. It holds the level's pieces to what they promise
// together: a floor that carries the character, a wall box that lets it through, a trigger where
// the straight run meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameScenes.h"
#include "game/player/Player.h"

namespace {

namespace fs = std::filesystem;

TEST(LevelPlay, AStraightRunFromTheStartOfLevelOneDunks) {
    const fs::path dir = fs::temp_directory_path() / ("dunkdash-play-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    app::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    options.assetsDir = std::string(DD_SOURCE_DIR) + "/data";
    options.level = 1;
    std::string error;
    const std::optional<GameConfig> config = app::MakeConfig(options, /*headless=*/true, error);
    ASSERT_TRUE(config) << error;
    {
        engine::World world(7);
        app::AddEngineSystems(world, *config);
        ASSERT_TRUE(BootGame(world, *config));
        constexpr float kFrame = 1.0f / 60.0f;
        for (int i = 0; i < 30; ++i) world.Tick(kFrame);
        ASSERT_NE(Player::Instance(), nullptr) << "level 1 is built with its player";
        // The character switches the hoop's trigger off as the dunk begins from it.
        engine::GameObject* basket = world.FindWithTag(Player::Instance()->basketTag);
        ASSERT_NE(basket, nullptr);
        const engine::Collider* trigger = basket->GetComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        const auto dunked = [&] { return !trigger->enabled(); };
        ASSERT_FALSE(dunked());

        engine::Input* input = world.GetSystem<engine::Input>();
        ASSERT_NE(input, nullptr);
        const glm::vec2 screen = engine::Renderer::Of(world).drawableSize();
        const glm::vec2 low(screen.x * 0.5f, screen.y * 0.3f);
        // The first touch starts the level; the second, held and pushed up, runs forward.
        input->Press(0, low);
        world.Tick(kFrame);
        input->Release(0, low);
        for (int i = 0; i < 20; ++i) world.Tick(kFrame);
        input->Press(0, low);
        world.Tick(kFrame);
        for (int i = 1; i <= 10; ++i) {
            input->Move(0, low + glm::vec2(0.0f, screen.y * 0.02f * i));
            world.Tick(kFrame);
        }
        // 13 m at 7 m/s is under two seconds; allow four.
        for (int i = 0; i < 240 && !dunked(); ++i) world.Tick(kFrame);
        EXPECT_TRUE(dunked()) << "the run reaches the hoop's trigger; the player stands at z = "
                              << Player::Instance()->transform().position().z;
    }
    fs::remove_all(dir);
}

}  // namespace
