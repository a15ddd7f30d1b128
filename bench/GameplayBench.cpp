// The cost of playing a level, booted headless as the game boots (scenes, services, the level
// built from its file) with the level chosen by number:
//   BM_RunningLevelFrame  one 1/60 s frame of the player running and weaving down the court among
//                         the level's defenders (touch, characters, animation, physics, camera);
//                         when the run ends (the hoop, a defender) the level is rebuilt and run
//                         again outside the timing
//   BM_DefenderDiveFrame  one frame of level 4's defender diving at the player who runs straight
//                         at it (the dive's lift and blend, the ragdolls-to-be, physics); each
//                         timed frame is the first of a dive, reached by a fresh run outside the timing
//   BM_DunkJumpFrame      one frame of level 1's dunk jump in its slow motion (the arc, the time
//                         scale from the curve, the dunk camera, the dunk clip), reached by a run
//                         straight into the hoop outside the timing
//   BM_DunkRagdollFrame   one frame of level 1's player hanging from the rim after that dunk's
//                         clip moment: the ragdoll's bones with the hands pinned to the rim, the
//                         camera's shake, the crowd's jump; the first second of the hang is timed,
//                         then a fresh run
// The dunk frames report `in`, the share of timed frames that were of that state, and their mean
// `timeScale` (the dunk moment puts it back to 1).
// Each frame benchmark also weighs its frames against Bullet stepping the same bodies alone
// (FrameTimer: `bulletMs`, `overBullet`), and against that and Bullet's answers to the frame's
// queries together (`queryMs`, `overBulletWork`).
//   BM_LevelBuild         the rebuild at each reset (the old level destroyed, the template copied,
//                         its landmarks found) and the frame that starts its components
//   BM_BootToPlayable     a boot from nothing to the first frame a tap would start level 1 in:
//                         the world and its systems, the shipped data read, the scenes and the
//                         level built, the consent answered and its dialog gone (the world's
//                         teardown is left out)
// Each reports the level's objects and characters.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BootedLevel.h"
#include "bench/FrameTimer.h"
#include "engine/core/World.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/Opponent.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/save/SaveManager.h"

namespace {

using bench::BootedLevel;
using bench::kFrame;
using bench::kPress;

// Frames of one run before it is started again (4 s: the length of a short level's run).
constexpr int kRunFrames = 240;

void BM_RunningLevelFrame(benchmark::State& state) {
    BootedLevel game;
    if (!game.Boot(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the level cannot be built: run dunkdash --check-data");
        return;
    }
    game.Count(state);
    game.StartRun();
    int frame = 0;
    long running = 0, frames = 0;
    FrameTimer timer;
    for (auto _ : state) {
        // Weaving: the finger swings left and right of its anchor every 40 frames.
        game.input->Move(0, kPress + glm::vec2(frame % 80 < 40 ? 50.0f : -50.0f, 80.0f));
        timer.Tick(state, *game.world, kFrame);
        const Player* player = Player::Instance();
        ++frames;
        if (player && player->speed > 0.0f) ++running;
        if (++frame >= kRunFrames || !player || !player->isAlive || !LevelManager::IsInGame) {
            game.Rebuild();
            game.StartRun();
            frame = 0;
        }
    }
    // The share of the timed frames in which the player was running: the frames measured are a run's.
    state.counters["running"] = frames ? static_cast<double>(running) / static_cast<double>(frames) : 0.0;
    timer.Report(state);
}
BENCHMARK(BM_RunningLevelFrame)->Arg(1)->Arg(5)->Arg(11)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DefenderDiveFrame(benchmark::State& state) {
    BootedLevel game;
    if (!game.Boot(4)) {
        state.SkipWithError("the level cannot be built: run dunkdash --check-data");
        return;
    }
    game.Count(state);
    const auto diving = [] {
        const engine::GameObject* level = LevelManager::Instance ? LevelManager::Instance->level.Get() : nullptr;
        const auto defenders = level ? level->GetComponentsInChildren<Opponent>(true) : std::vector<Opponent*>{};
        for (const Opponent* d : defenders)
            if (d->animator() && d->animator()->GetLayerWeight(d->dunkLayerIndex) > 0.0f) return true;
        return false;
    };
    long dives = 0, frames = 0;
    FrameTimer timer;
    for (auto _ : state) {
        game.Rebuild();
        game.StartRun();
        // A straight run meets the defender's dive within two seconds.
        for (int i = 0; i < 120 && !diving(); ++i) game.world->Tick(kFrame);
        dives += diving() ? 1 : 0;
        ++frames;
        timer.Tick(state, *game.world, kFrame);
    }
    // The share of the timed frames that were frames of a dive.
    state.counters["diving"] = frames ? static_cast<double>(dives) / static_cast<double>(frames) : 0.0;
    timer.Report(state);
}
BENCHMARK(BM_DefenderDiveFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Level 1 booted for its dunk: without the gauge the dunk is always graded Normal, so the hands
// stay pinned to the rim and the body hangs from them.
bool BootForDunk(BootedLevel& game) {
    game.config.variantOverride = "normal";
    return game.Boot(1);
}

// The player's dunk has begun (the jump in its slow motion, until the clip's dunk moment).
bool Jumping() {
    const Player* player = Player::Instance();
    const CharacterRig* rig = player ? player->rig.Get() : nullptr;
    return player && player->onDunk() && rig && !rig->isRagdoll();
}

// The dunk moment has passed: the ragdoll hangs by its pinned hands.
bool Hanging() {
    const Player* player = Player::Instance();
    const CharacterRig* rig = player ? player->rig.Get() : nullptr;
    return rig && rig->isRagdoll() && rig->handsPinned();
}

// A fresh level 1 and a straight run into its hoop, ticked until `reached` (at most 10 s).
void RunIntoHoopUntil(BootedLevel& game, bool (*reached)()) {
    // Each dunk wins and advances the saved level number (never written here): back to 1, so
    // that the rating popup of a later level never comes to cover the screen and take the touch.
    SaveManager::saveContainer.progression.i_level = 1;
    game.Rebuild();
    game.StartRun();
    // Level 1's straight lane reaches the hoop in under two seconds, the slowed jump to the dunk
    // moment takes about two more.
    for (int i = 0; i < 600 && !reached(); ++i) game.world->Tick(kFrame);
}

// The frames of one dunk state, `in` (entered by a run into the hoop outside the timing, left
// after `frames` frames or when it ends), with the share of timed frames that were in it and their
// mean time scale.
void TimeDunkState(benchmark::State& state, bool (*in)(), int frames) {
    BootedLevel game;
    if (!BootForDunk(game)) {
        state.SkipWithError("the level cannot be built: run dunkdash --check-data");
        return;
    }
    game.Count(state);
    long inside = 0, timed = 0;
    double scaleSum = 0.0;
    int frame = frames;
    FrameTimer timer;
    for (auto _ : state) {
        if (frame >= frames || !in()) {
            RunIntoHoopUntil(game, in);
            frame = 0;
        }
        timer.Tick(state, *game.world, kFrame);
        ++frame;
        ++timed;
        inside += in() ? 1 : 0;
        scaleSum += game.world->time().timeScale;
    }
    state.counters["in"] = timed ? static_cast<double>(inside) / static_cast<double>(timed) : 0.0;
    state.counters["timeScale"] = timed ? scaleSum / static_cast<double>(timed) : 0.0;
    timer.Report(state);
}

void BM_DunkJumpFrame(benchmark::State& state) { TimeDunkState(state, &Jumping, 600); }
BENCHMARK(BM_DunkJumpFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first second of the hang, while the body still swings under the rim.
void BM_DunkRagdollFrame(benchmark::State& state) { TimeDunkState(state, &Hanging, 60); }
BENCHMARK(BM_DunkRagdollFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelBuild(benchmark::State& state) {
    BootedLevel game;
    if (!game.Boot(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the level cannot be built: run dunkdash --check-data");
        return;
    }
    for (auto _ : state) {
        GameManager::OnGameReset.Raise();
        game.world->Tick(kFrame);
    }
    game.Count(state);
}
BENCHMARK(BM_LevelBuild)->Arg(1)->Arg(5)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_BootToPlayable(benchmark::State& state) {
    for (auto _ : state) {
        const double start = ThreadSeconds();
        auto game = std::make_unique<BootedLevel>();
        if (!game->Boot(1)) {
            state.SkipWithError("the level cannot be built: run dunkdash --check-data");
            return;
        }
        state.SetIterationTime(ThreadSeconds() - start);
    }
}
BENCHMARK(BM_BootToPlayable)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
