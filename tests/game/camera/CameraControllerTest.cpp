// The plain follow camera: the share of the gap it closes per frame, and its reset.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "game/camera/CameraController.h"

namespace {

// Follows a target for one frame at four frame lengths, each in its own world, and compares the
// camera with a hand-computed point before resetting it. The share covered is ten times the frame
// time, held at 1: 0.05 s covers half the gap, and 0.25 s lands on the goal rather than 2.5 gaps
// along.
TEST(CameraController, ClosesTenTimesTheFrameTimeOfTheGapAndResetsToWhereItWoke) {
    struct Case {
        float frameTime;
        float covered;
    };
    for (const Case c : {Case{1.0f / 60.0f, 1.0f / 6.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.25f, 1.0f}}) {
        engine::World world;
        engine::GameObject& target = world.CreateGameObject("Target");
        engine::GameObject& camera = world.CreateGameObject("Camera");
        camera.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
        CameraController& follow = camera.AddComponent<CameraController>();
        follow.target_position_offset = {0.0f, 3.0f, -5.0f};
        world.Tick(c.frameTime);  // no target yet: it stays
        EXPECT_EQ(camera.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));

        follow._target_to_follow = engine::MakeHandle(target);
        target.transform().SetLocalPosition({4.0f, 0.0f, 20.0f});
        world.Tick(c.frameTime);
        // The goal is the target plus its offset, (4, 0, 20) + (0, 3, -5) = (4, 3, 15), so the gap
        // is (3, 1, 12); half of it ends at (2.5, 2.5, 9).
        const glm::vec3 gap = glm::vec3(4.0f, 3.0f, 15.0f) - glm::vec3(1.0f, 2.0f, 3.0f);
        const glm::vec3 expected = glm::vec3(1.0f, 2.0f, 3.0f) + gap * c.covered;
        const glm::vec3 actual = camera.transform().position();
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual[a], expected[a], 1e-4f) << "frame time " << c.frameTime;

        follow.ResetCamera();
        EXPECT_EQ(camera.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    }
}

}  // namespace
