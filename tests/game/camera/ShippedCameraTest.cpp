// The camera rig as the shipped Gameplay scene sets it up, over the first shipped level: which
// camera draws, and where the player and the hoop fall on a portrait screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraUtiles.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/save/SaveManager.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Boots the game headless on the source tree's data, ticks three frames, then projects the
// player's feet, the head and the hoop through the rig's main camera. The resulting pixels are
// compared with fractions of the screen's size, so the framing is checked without drawing an
// image.
TEST(ShippedCamera, TheRunCameraDrawsThePlayerLowOnAPortraitScreenWithTheHoopAhead) {
    test_support::LogCapture quiet;
    GameConfig config;
    config.dataFolder = fs::temp_directory_path() / ("dunkdash-camera-" + std::to_string(::getpid()));
    // A failed ASSERT returns before the removal at the end, and process ids are reused, so a
    // leftover folder is cleared before booting as well.
    fs::remove_all(config.dataFolder);
    config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
    config.headless = true;
    {
        // The inner block destroys the world before its data folder is deleted.
        engine::World world(7);
        ASSERT_TRUE(BootGame(world, config));
        for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
        ASSERT_NE(CameraUtiles::Instance, nullptr);
        const CameraUtiles& rig = *CameraUtiles::Instance;
        ASSERT_NE(LevelManager::Instance, nullptr);
        engine::GameObject* level = LevelManager::Instance->level.Get();
        ASSERT_NE(level, nullptr);
        const engine::Transform* player = level->transform().FindDeep("Player");
        ASSERT_EQ(rig.Target(), player);

        engine::Camera* main = rig.mainCamera.Get();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(engine::Renderer::Of(world).activeCamera(), main) << "the run camera draws, not a level's";
        EXPECT_EQ(engine::Camera::main(world), main);
        ASSERT_NE(rig.shopCamera.Get(), nullptr);
        EXPECT_FALSE(rig.shopCamera->enabled());

        // Portrait default screen: y from the bottom, in pixels.
        const float height = static_cast<float>(main->pixelHeight());
        const float width = static_cast<float>(main->pixelWidth());
        ASSERT_GT(height, width);
        const glm::vec3 feet = main->WorldToScreenPoint(player->position());
        // The player's origin counts as the feet, and a point 1.8 units above it as the head.
        const glm::vec3 head = main->WorldToScreenPoint(player->position() + glm::vec3(0.0f, 1.8f, 0.0f));
        EXPECT_GT(feet.y, 0.1f * height) << "the feet clear the bottom of the screen";
        // On a screen 960 pixels high the feet must fall between 96 and 320, and the head below
        // 480.
        EXPECT_LT(feet.y, height / 3.0f) << "the player stands in the lower third";
        EXPECT_LT(head.y, 0.5f * height) << "the lane ahead keeps the upper half";
        EXPECT_NEAR(feet.x, 0.5f * width, 0.05f * width);

        const engine::Transform* hoop = level->transform().FindDeep("Hoop");
        ASSERT_NE(hoop, nullptr);
        const glm::vec3 rim = main->WorldToScreenPoint(hoop->position());
        // A point behind the camera can still project to plausible x and y, so the depth is
        // checked too.
        EXPECT_GT(rim.z, 0.0f) << "in front of the camera";
        EXPECT_GT(rim.y, head.y) << "the hoop above the player, down the lane";
        EXPECT_LT(rim.y, 0.85f * height) << "below the top of the screen";
        EXPECT_GT(rim.x, 0.0f);
        EXPECT_LT(rim.x, width);
    }
    fs::remove_all(config.dataFolder);
}

}  // namespace
