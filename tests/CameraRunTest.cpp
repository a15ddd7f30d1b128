// The run camera over the first shipped level, the game booted as the drivers boot it: a held
// and dragged finger runs the player down the court and steers it, and the camera keeps to the
// player along the court, inside the court across it, with the player low on the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraUtiles.h"
#include "game/flow/GameScenes.h"
#include "game/services/SdkManager.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(CameraRun, TheCameraFollowsARunAlongTheCourtExactlyAndAcrossItWithinTheCourt) {
    test_support::LogCapture quiet;
    GameConfig config;
    config.dataFolder = fs::temp_directory_path() / ("dunkdash-camera-run-" + std::to_string(::getpid()));
    fs::remove_all(config.dataFolder);
    config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
    config.headless = true;
    {
        engine::World world(7);
        app::AddEngineSystems(world, config);
        ASSERT_TRUE(BootGame(world, config));
        for (int i = 0; i < 3; ++i) world.Tick(kFrame);
        // A player who has answered the consent dialog: it would take the touch that starts the level.
        SDKs::Manager::OnGDPRResult(true);
        world.Tick(kFrame);  // the dialog closes on its next frame
        engine::Input& input = *world.GetSystem<engine::Input>();
        ASSERT_NE(CameraUtiles::Instance, nullptr);
        const CameraUtiles& rig = *CameraUtiles::Instance;
        const engine::Transform& player = *rig.Target();
        const engine::Camera& camera = *rig.mainCamera.Get();

        // The first tap starts the level; the prompt then goes.
        const glm::vec2 centre(270.0f, 300.0f);
        input.Press(0, centre);
        world.Tick(kFrame);
        input.Release(0, centre);
        for (int i = 0; i < 30; ++i) world.Tick(kFrame);
        const float startZ = player.position().z;

        // Hold, drag up the screen and a little to the right, and keep holding.
        input.Press(0, centre);
        world.Tick(kFrame);
        for (int i = 1; i <= 10; ++i) {
            input.Move(0, centre + glm::vec2(5.0f, 12.0f) * static_cast<float>(i));
            world.Tick(kFrame);
        }
        float lowest = 1.0f, highest = 0.0f;
        for (int i = 0; i < 90; ++i) {
            world.Tick(kFrame);
            const glm::vec3 at = camera.transform().position();
            ASSERT_FLOAT_EQ(at.z, player.position().z + rig.offset.z) << "frame " << i;
            ASSERT_GE(at.x, rig.minX - 1e-4f) << "frame " << i;
            ASSERT_LE(at.x, rig.maxX + 1e-4f) << "frame " << i;
            const float feet = camera.WorldToScreenPoint(player.position()).y /
                               static_cast<float>(camera.pixelHeight());
            lowest = std::min(lowest, feet);
            highest = std::max(highest, feet);
        }
        input.Release(0, centre + glm::vec2(50.0f, 120.0f));
        world.Tick(kFrame);

        EXPECT_GT(player.position().z - startZ, 3.0f) << "the player ran down the court";
        EXPECT_GT(player.position().x, 0.5f) << "and steered to the right";
        EXPECT_GT(camera.transform().position().x, 0.25f) << "the camera went with it";
        EXPECT_GT(lowest, 0.1f) << "the feet never left the bottom of the screen";
        EXPECT_LT(highest, 1.0f / 3.0f) << "nor the lower third";
    }
    fs::remove_all(config.dataFolder);
}

}  // namespace
