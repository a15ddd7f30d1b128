#pragma once
// Times the frames of a benchmark on manual time and weighs them against Bullet alone: after each
// timed frame that took physics steps, the bodies go back to where they were before it and Bullet
// steps them by itself as many times over the same simulated time (timed apart), then they go on
// from the frame's end. Report adds `bulletMs`, that time per frame, and `overBullet`, the frames'
// time over it: what the engine and the game cost beyond the physics they are built on.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

class FrameTimer {
public:
    void Tick(benchmark::State& state, engine::World& world, float frame) {
        using Clock = std::chrono::steady_clock;
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
        const auto before = physics.SaveBodies();
        const unsigned long long steps = physics.stepCount();
        const double simulated = world.time().fixedTime;
        const auto start = Clock::now();
        world.Tick(frame);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameSeconds += seconds;
        ++frames;
        const unsigned long long taken = physics.stepCount() - steps;
        if (taken == 0) return;
        const float step = static_cast<float>((world.time().fixedTime - simulated) / static_cast<double>(taken));
        const auto after = physics.SaveBodies();
        physics.RestoreBodies(*before);
        const auto alone = Clock::now();
        for (unsigned long long i = 0; i < taken; ++i) physics.StepBulletAlone(step);
        bulletSeconds += std::chrono::duration<double>(Clock::now() - alone).count();
        physics.RestoreBodies(*after);
    }

    void Report(benchmark::State& state) const {
        state.counters["bulletMs"] = frames ? bulletSeconds * 1e3 / static_cast<double>(frames) : 0.0;
        state.counters["overBullet"] = bulletSeconds > 0.0 ? frameSeconds / bulletSeconds : 0.0;
    }

private:
    double frameSeconds = 0.0, bulletSeconds = 0.0;
    long frames = 0;
};
