// Particle emission and lifetime, simulated without a renderer: continuous rates, bursts in each
// cycle, the start lifetime changed while running, stopping, the particle cap, gravity and the
// over-lifetime colour.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem& Make(bool playOnAwake = false) {
        GameObject& o = world.CreateGameObject("Effect");
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.main.playOnAwake = playOnAwake;
        ps.Stop(true);
        ps.main.startLifetime = 100.0f;
        ps.emission.rateOverTime = 0.0f;
        return ps;
    }
    // Whole steps, counted rather than accumulated, so a run never gains or loses a step.
    static void Run(ParticleSystem& ps, float seconds, float step = 0.01f) {
        const long steps = std::lround(seconds / step);
        for (long i = 0; i < steps; ++i) ps.Simulate(step);
    }
    World world;
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecondCarryingFractions) {
    struct Case {
        float rate, seconds, step;
        int expected;
    };
    const Case cases[] = {{10.0f, 1.0f, 0.01f, 10},
                          {10.0f, 1.0f, 1.0f / 60.0f, 10},
                          {3.0f, 2.0f, 0.1f, 6},
                          {0.5f, 3.0f, 0.25f, 1},
                          {100.0f, 0.5f, 0.5f, 50}};
    for (const Case& c : cases) {
        ParticleSystem& ps = Make();
        ps.emission.rateOverTime = c.rate;
        ps.main.duration = 10.0f;
        ps.Play();
        Run(ps, c.seconds, c.step);
        // The accumulated rate may sit a hair under the integer at the last step.
        EXPECT_NEAR(ps.particleCount(), c.expected, 1) << c.rate << "/s for " << c.seconds << " s";
    }
}

// An effect that runs for long (a runner's dust) fills to its steady population without growing
// its list: from the first frame after Play, no frame allocates. One whose settings were there
// when it was switched on (as a level file gives them) does not allocate as it starts playing
// either: effects are played on events in the middle of play.
TEST_F(ParticleSystemTest, ARunningEffectAllocatesNothingFromItsStart) {
    const struct {
        float rate, lifetime;
        int burst;
    } cases[] = {{30.0f, 0.6f, 0}, {12.0f, 1.5f, 5}, {200.0f, 2.0f, 0}};
    for (const auto& c : cases) {
        for (const bool setWhileOff : {false, true}) {
            ParticleSystem& ps = Make();
            if (setWhileOff) ps.gameObject().SetActive(false);
            ps.emission.rateOverTime = c.rate;
            ps.main.startLifetime = c.lifetime;
            ps.main.duration = 1.0f;
            if (c.burst) ps.emission.bursts.push_back({0.5f, c.burst});
            if (setWhileOff) {
                ps.gameObject().SetActive(true);
                EXPECT_EQ(test_support::AllocationsDuring([&] { ps.Play(); }), 0)
                    << c.rate << "/s for " << c.lifetime << " s, played";
            } else {
                ps.Play();
            }
            EXPECT_EQ(test_support::AllocationsDuring([&] { Run(ps, 5.0f, 1.0f / 60.0f); }), 0)
                << c.rate << "/s for " << c.lifetime << " s";
            EXPECT_GT(ps.particleCount(), 0);
        }
    }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndAgainWhenItLoops) {
    ParticleSystem& ps = Make();
    ps.main.duration = 2.0f;
    ps.main.loop = true;
    ps.emission.bursts = {{0.0f, 7}, {1.0f, 3}};
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 0) << "time-0 bursts wait for the first simulated frame";
    ps.Simulate(0.01f);
    EXPECT_EQ(ps.particleCount(), 7);
    Run(ps, 0.98f);
    EXPECT_EQ(ps.particleCount(), 7);
    Run(ps, 0.1f);
    EXPECT_EQ(ps.particleCount(), 10);
    Run(ps, 1.0f);  // past 2 s: the cycle restarts with its time-0 burst
    EXPECT_EQ(ps.particleCount(), 17);

    ParticleSystem& once = Make();
    once.main.duration = 1.0f;
    once.main.loop = false;
    once.emission.bursts = {{0.0f, 4}};
    once.Play();
    Run(once, 3.0f);
    EXPECT_EQ(once.particleCount(), 4);
    EXPECT_FALSE(once.isEmitting());
}

TEST_F(ParticleSystemTest, ACycleShortenedBelowItsCurrentTimeEndsAndRestartsOnce) {
    // Three seconds into a five-second cycle the duration drops to one: the cycle is over, so the
    // next step restarts it once (one time-0 burst), not replaying the seconds it ran past.
    ParticleSystem& ps = Make();
    ps.main.duration = 5.0f;
    ps.main.loop = true;
    ps.emission.rateOverTime = 10.0f;
    ps.emission.bursts = {{0.0f, 5}};
    ps.Play();
    Run(ps, 3.0f);
    const int before = ps.particleCount();
    ps.main.duration = 1.0f;
    ps.Simulate(0.01f);
    EXPECT_EQ(ps.particleCount() - before, 5);
    EXPECT_LT(ps.time(), 0.02f);
}

TEST_F(ParticleSystemTest, ParticlesLiveTheirStartLifetimeAndKeepItWhenItChanges) {
    ParticleSystem& ps = Make();
    ps.main.startLifetime = 1.0f;
    ps.Emit(5);
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 5);
    // New particles take the new value; living ones keep theirs.
    ParticleSystem::MainModule& main = ps.main;
    main.startLifetime = 3.0f;
    ps.Emit(2);
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 2) << "the first five lived 1 s";
    ps.Simulate(2.3f);
    EXPECT_EQ(ps.particleCount(), 2);
    ps.Simulate(0.2f);
    EXPECT_EQ(ps.particleCount(), 0);

    main.startLifetime = 0.0f;
    ps.Emit(3);
    EXPECT_EQ(ps.particleCount(), 0) << "a lifetime of 0 emits nothing";
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndClearRemovesThem) {
    ParticleSystem& ps = Make();
    ps.main.startLifetime = 1.0f;
    ps.emission.rateOverTime = 20.0f;
    ps.Play();
    Run(ps, 0.5f);
    const int alive = ps.particleCount();
    EXPECT_GT(alive, 0);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    Run(ps, 0.2f);
    EXPECT_EQ(ps.particleCount(), alive) << "no new particles after Stop";
    Run(ps, 1.0f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());

    ps.Play();
    Run(ps, 0.5f);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, CapGravityAndColourOverLifetime) {
    ParticleSystem& ps = Make();
    ps.main.maxParticles = 5;
    ps.Emit(9);
    EXPECT_EQ(ps.particleCount(), 5);

    ParticleSystem& falling = Make();
    falling.main.startSpeed = 0.0f;
    falling.main.gravityModifier = 2.0f;
    falling.main.startLifetime = 2.0f;
    falling.main.startColor = {1, 0.5f, 0, 1};
    falling.colorOverLifetime.enabled = true;
    falling.colorOverLifetime.start = {1, 1, 1, 1};
    falling.colorOverLifetime.end = {1, 1, 1, 0};
    falling.Emit(1);
    falling.Simulate(1.0f);
    const ParticleSystem::Particle& p = falling.particles().at(0);
    EXPECT_NEAR(p.velocity.y, -9.81f * 2.0f, 1e-4f);
    const glm::vec4 c = falling.CurrentColor(p);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, WorldSpaceBurstStartsWhereTheObjectWasMovedBeforeTheFirstFrame) {
    // Effects are created and then placed: the first burst must come out at the placed position.
    GameObject& o = world.CreateGameObject("Sparkle");
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();  // plays on awake
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.main.startSpeed = 0.0f;
    ps.shape.radius = 0.0f;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 3}};
    o.transform().SetLocalPosition({10, 2, -4});
    ps.Simulate(0.0f);
    ASSERT_EQ(ps.particleCount(), 3);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(ps.WorldPosition(p).x, 10.0f, 1e-4f);
        EXPECT_NEAR(ps.WorldPosition(p).y, 2.0f, 1e-4f);
        EXPECT_NEAR(ps.WorldPosition(p).z, -4.0f, 1e-4f);
    }
    // The frame loop drives it on game time.
    world.Tick(0.5f);
    EXPECT_EQ(ps.particleCount(), 3);
    EXPECT_GT(ps.particles().front().age, 0.0f);
}

}  // namespace
