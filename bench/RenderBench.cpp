// The cost of one frame of the first level drawn offscreen at the default portrait size, booted as
// the game boots (scenes, services, the level built from its file): the world's frame and the
// renderer's scene, particle and interface passes, waited for with glFinish so the GPU's share is
// counted too. Reports the draw calls and triangles of that frame.
//
// It needs a GL 3.3 context, so it opens a hidden SDL window: run it under a display or Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/release/RenderBench). Without one it skips.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameConfig.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;

// A hidden window that only carries the context; frames are drawn into the renderer's own buffer.
class HiddenContext {
public:
    bool Open(std::string& error) {
        const char* display = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if (!(display && *display) && !(wayland && *wayland)) {
            error = "no display (run under xvfb-run)";
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("RenderBench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        return true;
    }
    ~HiddenContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// range(0): samples per pixel of the frame (1 = no multisampling, 4 = what the game asks for).
void BM_RenderLevelFrame(benchmark::State& state) {
    HiddenContext gl;
    std::string error;
    if (!gl.Open(error)) {
        std::fprintf(stderr, "RenderBench: skipped, %s\n", error.c_str());
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    {
        // A throwaway save folder, never written: the run only looks.
        GameConfig config;
        config.dataFolder = std::filesystem::temp_directory_path() / "dunkdash-renderbench";
        std::filesystem::create_directories(config.dataFolder);
        config.assets = engine::Assets(engine::Assets::FindRoot(""));
        config.headless = true;
        config.keepSaveFile = true;
        config.levelOverride = 1;
        engine::World world(1);
        app::AddEngineSystems(world, config);
        engine::Renderer& renderer = *world.GetSystem<engine::Renderer>();
        renderer.SetDrawableSize({kWidth, kHeight});
        renderer.SetMultisampling(static_cast<int>(state.range(0)));
        if (!renderer.InitGraphics(error)) {
            state.SkipWithError(("no usable OpenGL 3.3: " + error).c_str());
            return;
        }
        if (!app::BootIntoLevel(world, config)) {
            state.SkipWithError("the first level cannot be built: run build/release/dunkdash --check-data");
            return;
        }
        // Warm up: uploads of meshes and textures happen on the first frames, not in the loop.
        for (int i = 0; i < 5; ++i) world.Tick(kFrame);
        glFinish();
        for (auto _ : state) {
            world.Tick(kFrame);
            glFinish();
        }
        const engine::FrameStats& stats = renderer.stats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["meshes_culled"] = stats.meshesCulled;
        state.counters["particles"] = stats.particles;
        renderer.ShutdownGraphics();
    }
}
BENCHMARK(BM_RenderLevelFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
