// The cost of drawing a gameplay frame at the default portrait size, 540x960, against a bare
// cleared frame on the same GL context in the same run:
//   BM_GameplayFrame/L/S/A  one frame of level L, booted as the game boots, with the player running
//                           and weaving among the defenders under the HUD: the world's frame and
//                           the renderer's scene, particle and interface passes, waited for with
//                           glFinish so that the rasteriser's share is counted. S samples per pixel
//                           and A-times anisotropic filtering; S = 0 takes the display settings'
//                           defaults for the renderer the driver names, as the game does.
//   BM_ClearedFrame/S       the same renderer with nothing to draw: the frame cleared, resolved
//                           from S samples and waited for, the floor under every frame.
// Each reports the frame's draw calls and triangles, the meshes drawn and culled, `fps` (frames a
// second of wall time) and `cpu_ms` (CPU time of the whole process a frame, the software
// rasteriser's threads included).
//
// It needs a GL 3.3 context, so it opens a hidden SDL window: run it under a display or Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/release/RenderBench). Without one it skips.
// On Mesa's software renderer LP_NUM_THREADS sets its rasteriser threads, and taskset the cores.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "bench/BootedLevel.h"
#include "bench/HiddenContext.h"
#include "engine/core/World.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/Renderer.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"

namespace {

using bench::kFrame;
using bench::kPress;

constexpr int kWidth = 540, kHeight = 960;
// Frames of one run before it is started again.
constexpr int kRunFrames = 240;

using bench::HaveContext;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and process CPU time over the timed loop, for the fps and cpu_ms counters.
class FrameClock {
public:
    void Start() {
        wall = std::chrono::steady_clock::now();
        cpu = ProcessCpuSeconds();
    }
    void Report(benchmark::State& state) const {
        const double frames = static_cast<double>(state.iterations());
        if (frames <= 0.0) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        state.counters["fps"] = frames / seconds;
        state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu) * 1000.0 / frames;
    }

private:
    std::chrono::steady_clock::time_point wall;
    double cpu = 0.0;
};

void ReportStats(benchmark::State& state, const engine::Renderer& renderer) {
    const engine::FrameStats& stats = renderer.stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["meshes_drawn"] = stats.meshesDrawn;
    state.counters["meshes_culled"] = stats.meshesCulled;
    state.counters["samples"] = renderer.multisampling();
    state.counters["anisotropy"] = renderer.anisotropy();
}

// Samples and filtering of a benchmark's arguments: 0 samples takes the renderer's defaults.
void Configure(engine::Renderer& renderer, int samples, int anisotropy) {
    if (samples == 0) {
        engine::DisplaySettings::DefaultsFor(renderer.deviceName()).ApplyTo(renderer);
        return;
    }
    renderer.SetMultisampling(samples);
    renderer.SetAnisotropy(static_cast<float>(anisotropy));
}

void BM_GameplayFrame(benchmark::State& state) {
    if (!HaveContext(state)) return;
    bench::BootedLevel game;
    std::string error;
    const bool booted = game.Boot(static_cast<int>(state.range(0)), "dunkdash-renderbench", [&](engine::World& w) {
        engine::Renderer& r = *w.GetSystem<engine::Renderer>();
        r.SetDrawableSize({kWidth, kHeight});
        return r.InitGraphics(error);
    });
    if (!booted) {
        state.SkipWithError(error.empty() ? "the level cannot be built: run dunkdash --check-data"
                                          : ("no usable OpenGL 3.3: " + error).c_str());
        return;
    }
    engine::Renderer& renderer = *game.world->GetSystem<engine::Renderer>();
    Configure(renderer, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    game.StartRun();
    // Warm up: uploads of meshes and textures happen on the first frames, not in the loop.
    for (int i = 0; i < 5; ++i) game.world->Tick(kFrame);
    glFinish();
    int frame = 0;
    FrameClock clock;
    clock.Start();
    for (auto _ : state) {
        // Weaving: the finger swings left and right of its anchor every 40 frames.
        game.input->Move(0, kPress + glm::vec2(frame % 80 < 40 ? 50.0f : -50.0f, 80.0f));
        game.world->Tick(kFrame);
        glFinish();
        const Player* player = Player::Instance();
        if (++frame >= kRunFrames || !player || !player->isAlive || !LevelManager::IsInGame) {
            state.PauseTiming();
            game.Rebuild();
            game.StartRun();
            frame = 0;
            state.ResumeTiming();
        }
    }
    clock.Report(state);
    ReportStats(state, renderer);
    game.Count(state);
    renderer.ShutdownGraphics();
}
// Levels 1 (one player, the crowd behind the hoop) and 11 (five characters); the defaults, then
// 4 samples with 8x filtering (what every renderer drew with before the display settings), and on
// level 1 each setting alone, for what it costs.
BENCHMARK(BM_GameplayFrame)
    ->ArgNames({"level", "samples", "aniso"})
    ->Args({1, 0, 0})
    ->Args({1, 4, 8})
    ->Args({1, 2, 1})
    ->Args({1, 4, 1})
    ->Args({1, 1, 2})
    ->Args({1, 1, 8})
    ->Args({11, 0, 0})
    ->Args({11, 4, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ClearedFrame(benchmark::State& state) {
    if (!HaveContext(state)) return;
    engine::World world(1);
    engine::Renderer& renderer = engine::Renderer::Of(world);
    renderer.SetDrawableSize({kWidth, kHeight});
    std::string error;
    if (!renderer.InitGraphics(error)) {
        state.SkipWithError(("no usable OpenGL 3.3: " + error).c_str());
        return;
    }
    Configure(renderer, static_cast<int>(state.range(0)), 1);
    for (int i = 0; i < 5; ++i) world.Tick(kFrame);
    glFinish();
    FrameClock clock;
    clock.Start();
    for (auto _ : state) {
        world.Tick(kFrame);
        glFinish();
    }
    clock.Report(state);
    ReportStats(state, renderer);
    renderer.ShutdownGraphics();
}
BENCHMARK(BM_ClearedFrame)->ArgName("samples")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
