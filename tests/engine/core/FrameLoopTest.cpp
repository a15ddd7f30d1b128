// Fixed steps under time scales, frame time clamping and the clocks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
struct StepCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
}  // namespace

// Each case plays one second of real time, so game time equals the time scale and the step count
// is that divided by the step, rounded down: 0.25 / 0.02 = 12.5 gives 12, and 0.25 / 0.005 gives
// 50. The last case has a step of zero, where the loop must still finish.
TEST(FrameLoop, FixedStepsFollowTheScaledClock) {
    struct Case {
        float timeScale;
        float fixedDeltaTime;
        int expectedSteps;  // over 60 frames of 1/60 s
    };
    const Case cases[] = {
        {1.0f, 0.02f, 50},          {0.25f, 0.02f, 12},  // a quarter of a second of game time
        {0.25f, 0.02f * 0.25f, 50},                      // slow motion with a proportional step keeps the step rate
        {0.0f, 0.02f, 0},           {0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        World world;
        auto& counter = world.CreateGameObject().AddComponent<StepCounter>();
        world.time().timeScale = c.timeScale;
        world.time().fixedDeltaTime = c.fixedDeltaTime;
        for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
        EXPECT_EQ(counter.steps, c.expectedSteps) << "scale " << c.timeScale << " step " << c.fixedDeltaTime;
        EXPECT_NEAR(world.time().unscaledTime, 1.0, 1e-5);
        EXPECT_NEAR(world.time().time, c.timeScale, 1e-5);
    }
}

TEST(FrameLoop, LongFramesAreClampedAndDeltaTimeIsTheStepInsideFixedUpdate) {
    World world;
    struct Probe : Component {
        float seenInFixed = 0;
        void FixedUpdate() override { seenInFixed = world().time().deltaTime(); }
    };
    auto& probe = world.CreateGameObject().AddComponent<Probe>();
    world.time().maximumDeltaTime = 0.1f;
    // Five seconds are cut to 0.1, which holds five steps of the default 0.02; unclamped, this one
    // frame would run 250.
    world.Tick(5.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(probe.seenInFixed, 0.02f);
    EXPECT_EQ(world.time().fixedStepCount, 5u);
    EXPECT_EQ(world.time().frameCount, 1u);
}

TEST(FrameLoop, InsideFixedStepsTimeReadsTheFixedClockAndTheFrameTimeComesBack) {
    // Every place code runs during a step: FixedUpdate, a sequence waiting for the step, and a
    // system's step (physics and its contact callbacks).
    struct Seen {
        double time;
        double fixedTime;
    };
    std::vector<Seen> seen;
    struct FixedProbe : Component {
        std::vector<Seen>* out = nullptr;
        void Start() override { StartCoroutine(EachStep()); }
        void FixedUpdate() override { Note(); }
        Co EachStep() {
            for (;;) {
                co_await WaitForFixedUpdate();
                Note();
            }
        }
        void Note() { out->push_back({world().time().time, world().time().fixedTime}); }
    };
    struct StepProbe : System {
        std::vector<Seen>* out = nullptr;
        void FixedStep(World& w, float) override { out->push_back({w.time().time, w.time().fixedTime}); }
    };
    World world;
    world.AddSystem<StepProbe>().out = &seen;
    world.CreateGameObject("probe").AddComponent<FixedProbe>().out = &seen;
    world.time().timeScale = 0.5f;
    world.time().fixedDeltaTime = 0.01f;
    for (int frame = 1; frame <= 30; ++frame) {
        world.Tick(1.0f / 60.0f);
        // Half of 1/60 s per frame is 1/120 s of game time, whether or not a step ran in that
        // frame.
        EXPECT_NEAR(world.time().time, frame / 120.0, 1e-6) << "after the steps, the frame's own time";
    }
    // 30 frames make 0.25 s of game time, about 25 steps of 0.01, each noted from three places;
    // asking for 24 leaves one step to rounding. It also keeps the loop below from passing on an
    // empty list.
    ASSERT_GE(seen.size(), 3u * 24u);
    // Compared exactly: during a step both must read the same clock, not merely close values.
    for (const Seen& s : seen) EXPECT_EQ(s.time, s.fixedTime);
}

TEST(Random, RangesAndDeterminism) {
    Random a(42), b(42);
    bool sawMinInt = false;
    for (int i = 0; i < 2000; ++i) {
        const float f = a.Range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
        const int n = a.Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);  // the maximum is excluded
        sawMinInt |= n == 0;
        // The second generator repeats each draw in the same order; skipping one would put the two
        // sequences out of step.
        EXPECT_EQ(b.Range(2.0f, 3.0f), f);
        EXPECT_EQ(b.Range(0, 3), n);
    }
    EXPECT_TRUE(sawMinInt);
    // An empty range, and a reversed one, give back the minimum.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 1), 5);
}
