#pragma once
// The GL 3.3 context of the benchmarks that draw: a hidden SDL window that only carries it, frames
// being drawn into the renderer's own buffer. One for the whole run, so that every benchmark of a
// binary draws on the same context. It needs a display or Xvfb (xvfb-run -a -s "-screen 0
// 1280x1024x24"); without one, ok() is false and error() says why, and HaveContext skips the
// benchmark.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <string>

namespace bench {

class HiddenContext {
public:
    static HiddenContext& Shared() {
        static HiddenContext gl;
        return gl;
    }
    bool ok() const { return context != nullptr; }
    const std::string& error() const { return problem; }

    ~HiddenContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

private:
    HiddenContext() {
        const char* display = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if (!(display && *display) && !(wayland && *wayland)) {
            problem = "no display (run under xvfb-run)";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("benchmark", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) {
            problem = SDL_GetError();
            return;
        }
        SDL_GL_SetSwapInterval(0);
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string problem;
};

// The shared context, or the benchmark skipped with the reason (also on stderr).
inline bool HaveContext(benchmark::State& state) {
    const HiddenContext& gl = HiddenContext::Shared();
    if (gl.ok()) return true;
    std::fprintf(stderr, "a benchmark that draws is skipped: %s\n", gl.error().c_str());
    state.SkipWithError(("skipped: " + gl.error()).c_str());
    return false;
}

}  // namespace bench
