// Cost of the characters of a level: a player and its defenders as animated rigs running their
// clips (the usual case), and the same rigs fallen as ragdolls (the costliest moment, when a dunk
// knocks every defender down). Each iteration is one 1/60 s frame with its physics step, weighed
// against Bullet stepping the same bodies alone (FrameTimer: `bulletMs`, `overBullet`).
#include <benchmark/benchmark.h>

#include <exception>
#include <vector>

#include "app/GameSetup.h"
#include "bench/FrameTimer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/characters/CharacterRig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunCharacters(benchmark::State& state, bool ragdoll) {
    engine::Log::SetLevel(engine::Log::Level::Error);  // the bare rigs have no sound to dribble with
    engine::World world(1);
    engine::PhysicsWorld::Of(world);
    try {
        RegisterCharacterRig(world, app::ShippedAssets(app::Options{}));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    world.CreateGameObject("Floor")
        .AddComponent<engine::BoxCollider>(glm::vec3(40.0f, 1.0f, 80.0f))
        .transform()
        .SetLocalPosition({0.0f, -0.5f, 0.0f});

    const int count = static_cast<int>(state.range(0));
    std::vector<CharacterRig*> rigs;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& root = world.Instantiate(CharacterRig::TemplateName);
        root.transform().SetLocalPosition(
            {static_cast<float>(i % 4) * 2.0f - 3.0f, 0.0f, static_cast<float>(i / 4) * 3.0f});
        rigs.push_back(root.GetComponent<CharacterRig>());
    }
    world.Tick(kFrame);
    for (CharacterRig* rig : rigs) {
        if (ragdoll) {
            rig->SetRagdoll(true);
        } else {
            rig->animator->SetBool("isRunning", true);
            rig->animator->SetBool("hasBall", true);
        }
    }
    world.Tick(kFrame);
    FrameTimer timer;
    for (auto _ : state) timer.Tick(state, world, kFrame);
    timer.Report(state);
    state.counters["characters"] = count;
    state.counters["steps_per_frame"] = static_cast<double>(engine::PhysicsWorld::Of(world).stepCount()) /
                                        static_cast<double>(world.time().frameCount);
}

void BM_AnimatedCharacters(benchmark::State& state) { RunCharacters(state, false); }
void BM_RagdollCharacters(benchmark::State& state) { RunCharacters(state, true); }

}  // namespace

BENCHMARK(BM_AnimatedCharacters)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RagdollCharacters)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
