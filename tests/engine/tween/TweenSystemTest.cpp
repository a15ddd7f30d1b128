// Tweens driven by the world's frame loop.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/LogCapture.h"

using namespace engine;

TEST(TweenSystem, RunsOnTheWorldClocksAndDiesWithItsObject) {
    World world;
    TweenManager& tweens = TweenSystem::Of(world);
    EXPECT_EQ(&TweenSystem::Of(world), &tweens);
    GameObject& box = world.CreateGameObject("box");
    Transform* t = &box.transform();
    float realValue = 0.0f;
    tweens
        .To(
            &box, [&] { return realValue; }, [&](float v) { realValue = v; }, 1.0f, 0.5f)
        .SetUpdate(true);
    tweens.To(
        t, [t] { return t->localPosition(); }, [t](glm::vec3 p) { t->SetLocalPosition(p); }, glm::vec3(0, 0, 10), 1.0f);
    world.time().timeScale = 0.0f;  // game-time tweens stand, real-time ones go on
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(realValue, 1.0f);
    EXPECT_FLOAT_EQ(box.transform().localPosition().z, 0.0f);
    world.time().timeScale = 1.0f;
    world.Tick(1.0f / 60.0f);
    EXPECT_GT(box.transform().localPosition().z, 0.0f);
    EXPECT_TRUE(tweens.IsTweening(t));
    world.Destroy(box);
    EXPECT_FALSE(tweens.IsTweening(t));
    world.Tick(1.0f / 60.0f);  // would write into the freed transform if the tween had survived
}

// A tween whose callback throws is that tween's fault: it is stopped with one error line, the
// component it animates is switched off (as for any hook), and the other tweens of that frame and
// later frames still run. A tween on an object rather than a component names the object.
TEST(TweenSystem, AThrowingCallbackStopsItsTweenAndTheFramesOtherTweensStillRun) {
    struct Case {
        const char* what;
        bool onComponent;
        const char* logged;
    };
    for (const Case& c : {Case{"on a component", true, "on \"Coin\" failed in a tween: complete broke"},
                          Case{"on an object", false, "A tween of \"Coin\" failed: complete broke"}}) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        World world;
        TweenManager& tweens = TweenSystem::Of(world);
        GameObject& coin = world.CreateGameObject("Coin");
        struct Spinner : Component {};
        Spinner& spinner = coin.AddComponent<Spinner>();
        const void* target = c.onComponent ? static_cast<const void*>(&spinner) : &coin;
        int thrown = 0;
        tweens.DelayedCall(target, 0.1f, [&] {
            ++thrown;
            throw std::runtime_error("complete broke");
        });
        bool otherDone = false;  // due in the same frame, after the failing one
        tweens.DelayedCall(nullptr, 0.1f, [&] { otherDone = true; });
        for (int i = 0; i < 10 && thrown == 0; ++i) world.Tick(1.0f / 60.0f);
        EXPECT_EQ(thrown, 1);
        EXPECT_TRUE(otherDone) << "the frame's other tweens were lost";
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.logged), std::string::npos) << log.errors[0];
        EXPECT_EQ(spinner.enabled(), !c.onComponent);

        // Later frames go on.
        bool laterDone = false;
        tweens.DelayedCall(nullptr, 0.05f, [&] { laterDone = true; });
        for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);
        EXPECT_TRUE(laterDone);
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(log.errors.size(), 1u);
    }
}
