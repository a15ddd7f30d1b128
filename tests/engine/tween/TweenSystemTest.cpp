// Tweens driven by the world's frame loop.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

TEST(TweenSystem, RunsOnTheWorldClocksAndDiesWithItsObject) {
    World world;
    TweenManager& tweens = TweenSystem::Of(world);
    EXPECT_EQ(&TweenSystem::Of(world), &tweens);
    GameObject& box = world.CreateGameObject("box");
    Transform* t = &box.transform();
    float realValue = 0.0f;
    tweens.To(&box, [&] { return realValue; }, [&](float v) { realValue = v; }, 1.0f, 0.5f).SetUpdate(true);
    tweens.To(t, [t] { return t->localPosition; }, [t](glm::vec3 p) { t->localPosition = p; }, glm::vec3(0, 0, 10),
              1.0f);
    world.time().timeScale = 0.0f;  // game-time tweens stand, real-time ones go on
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(realValue, 1.0f);
    EXPECT_FLOAT_EQ(box.transform().localPosition.z, 0.0f);
    world.time().timeScale = 1.0f;
    world.Tick(1.0f / 60.0f);
    EXPECT_GT(box.transform().localPosition.z, 0.0f);
    EXPECT_TRUE(tweens.IsTweening(t));
    world.Destroy(box);
    EXPECT_FALSE(tweens.IsTweening(t));
    world.Tick(1.0f / 60.0f);  // would write into the freed transform if the tween had survived
}
