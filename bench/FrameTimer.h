#pragma once
// Times the frames of a benchmark on manual time and weighs them against Bullet alone: after each
// timed frame that took physics steps, the bodies go back to where they were before it and Bullet
// steps them by itself as many times over the same simulated time (timed apart), then they go on
// from the frame's end. Report adds `bulletMs`, that time per frame, and `overBullet`, the frames'
// time over it: what the engine and the game cost beyond the physics they are built on.
// Both sides are timed by the thread's own CPU clock, so that the other work of a shared machine
// weighs on neither.
// Bullet also answers the frame's queries (the characters' sweeps and overlap tests, rays): that
// time, read by the physics world around each call, is `queryMs`, and `overBulletWork` weighs the
// frames against the step and the queries together, what Bullet itself did for the frame. Those
// clock reads cost about a microsecond a frame, so the queries are timed on half the frames
// only, and the other half alone are weighed.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

// Seconds of CPU this thread has run.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class FrameTimer {
public:
    void Tick(benchmark::State& state, engine::World& world, float frame) {
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
        // Drawn at random, not every other frame: the physics steps a frame takes follow a
        // pattern of their own, which a fixed alternation would sample unevenly.
        const bool timingQueries = (pick() >> 16) & 1u;
        physics.TimeQueries(timingQueries);
        const double queried = physics.querySeconds();
        const auto before = physics.SaveBodies();
        const unsigned long long steps = physics.stepCount();
        const double simulated = world.time().fixedTime;
        const double start = ThreadSeconds();
        world.Tick(frame);
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        if (timingQueries) {
            querySeconds += physics.querySeconds() - queried;
            ++queryFrames;
        } else {
            frameSeconds += seconds;
            ++frames;
        }
        const unsigned long long taken = physics.stepCount() - steps;
        if (taken == 0) return;
        const float step = static_cast<float>((world.time().fixedTime - simulated) / static_cast<double>(taken));
        const auto after = physics.SaveBodies();
        physics.RestoreBodies(*before);
        const double alone = ThreadSeconds();
        for (unsigned long long i = 0; i < taken; ++i) physics.StepBulletAlone(step);
        if (!timingQueries) bulletSeconds += ThreadSeconds() - alone;
        physics.RestoreBodies(*after);
    }

    void Report(benchmark::State& state) const {
        state.counters["bulletMs"] = frames ? bulletSeconds * 1e3 / static_cast<double>(frames) : 0.0;
        state.counters["overBullet"] = bulletSeconds > 0.0 ? frameSeconds / bulletSeconds : 0.0;
        const double queryPerFrame = queryFrames ? querySeconds / static_cast<double>(queryFrames) : 0.0;
        state.counters["queryMs"] = queryPerFrame * 1e3;
        const double work = bulletSeconds + queryPerFrame * static_cast<double>(frames);
        state.counters["overBulletWork"] = work > 0.0 ? frameSeconds / work : 0.0;
    }

private:
    double frameSeconds = 0.0, bulletSeconds = 0.0, querySeconds = 0.0;
    long frames = 0, queryFrames = 0;  // frames weighed, frames whose queries were timed
    std::minstd_rand pick{1};
};
