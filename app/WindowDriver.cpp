// The windowed driver: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), the
// game booted as in the headless driver, SDL's touches and the mouse fed into engine/input, and
// the renderer's offscreen frame blitted to the window.
//
// Sections: pointer input; window and context; the frame loop; screenshots.
#include "app/WindowDriver.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/Demos.h"
#include "app/GameSetup.h"
#include "app/PhysicsDebugView.h"
#include "app/PointerFeed.h"
#include "app/ReplayHooks.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameScenes.h"

namespace app {

namespace {

std::optional<engine::Key> MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return engine::Key::Escape;
        case SDLK_SPACE: return engine::Key::Space;
        case SDLK_RETURN: return engine::Key::Return;
        case SDLK_AC_BACK: return engine::Key::Back;
        case SDLK_F3: return engine::Key::F3;
        case SDLK_LEFT: return engine::Key::Left;
        case SDLK_RIGHT: return engine::Key::Right;
        case SDLK_UP: return engine::Key::Up;
        case SDLK_DOWN: return engine::Key::Down;
        case SDLK_r: return engine::Key::R;
        default: return std::nullopt;
    }
}

// ---- window and context ---------------------------------------------------------------------

// Owns the window and the GL context, released on every exit path.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    // SDL's video subsystem is left for the process exit to close: closing it closes the
    // display connection, which unloads Mesa's driver while it still holds its own caches, and a
    // leak checker then reports them against a library it can no longer name.
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    // false with `error` set; `noDisplay` tells the caller that there is no screen at all. A
    // screenshot needs none: without one it draws through SDL's offscreen driver (EGL), which
    // Mesa's software renderer serves on a machine with no X server.
    bool Open(const Options& options, bool screenshot, std::string& error, bool& noDisplay) {
        noDisplay = false;
        const auto set = [](const char* name) {
            const char* v = SDL_getenv(name);
            return v && *v;
        };
        const bool chosen = set("SDL_VIDEODRIVER");
        if (!chosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
            if (!screenshot) {
                // Ask no driver when nothing names a screen: probing them only prints complaints.
                error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
                noDisplay = true;
                return false;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        // Real pixels on high-DPI screens, and no minimising when focus goes to another monitor.
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            noDisplay = true;
            return false;
        }
        // Without a screen SDL falls back to its offscreen or dummy drivers, which would run the
        // game unseen; they are taken only for a screenshot or when asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const bool unseen = driver == "offscreen" || driver == "dummy" || driver == "evdev";
        if (SDL_GetNumVideoDisplays() < 1 || (unseen && !chosen && !(screenshot && driver == "offscreen"))) {
            error = driver.empty() ? "no video driver" : "only SDL's " + driver + " video driver is available";
            noDisplay = true;
            return false;
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = std::string("cannot load OpenGL: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The frame is drawn offscreen with its own depth buffer; the window only receives a blit.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= screenshot ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        window = SDL_CreateWindow("Dunk Dash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                                  options.windowHeight, flags);
        if (!window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        return true;
    }

    glm::ivec2 DrawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {std::max(w, 1), std::max(h, 1)};
    }
};

// ---- screenshots ----------------------------------------------------------------------------

bool WritePng(const std::string& path, glm::ivec2 size, std::vector<std::uint8_t> rgba) {
    if (rgba.size() != static_cast<std::size_t>(size.x) * size.y * 4) return false;
    // The picture is opaque whatever alpha the blending left in the frame.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4) != 0;
}

}  // namespace

// ---- the frame loop -----------------------------------------------------------------------------

int RunWindowed(const Options& options, ReplayHooks* hooks) {
    std::string error;
    std::optional<GameConfig> config = MakeConfig(options, /*headless=*/false, error);
    if (config && hooks && !hooks->Configure(*config, error)) config.reset();
    if (!config) {
        std::fprintf(stderr, "dunkdash: %s\n", error.c_str());
        return 1;
    }
    const bool screenshot = !options.screenshot.empty();

    Window win;
    bool noDisplay = false;
    if (!win.Open(options, screenshot, error, noDisplay)) {
        if (noDisplay) {
            std::fprintf(stderr, "dunkdash: no display available (%s); run with --headless to play without a window\n",
                         error.c_str());
        } else {
            std::fprintf(stderr, "dunkdash: %s\n", error.c_str());
        }
        return 1;
    }
    // Vsync paces the game; a screenshot run has nothing to wait for.
    const bool vsync = !screenshot && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);

    engine::World world(ChooseSeed(options));
    AddEngineSystems(world, *config);
    auto* renderer = world.GetSystem<engine::Renderer>();
    auto* input = world.GetSystem<engine::Input>();
    if (!renderer || !input) {
        std::fputs("dunkdash: the engine systems lack the renderer or the input\n", stderr);
        return 1;
    }
    renderer->SetDrawableSize(win.DrawableSize());
    if (!renderer->InitGraphics(error) || (hooks && !hooks->BeforeBoot(world, *config, error))) {
        std::fprintf(stderr, "dunkdash: %s\n", error.c_str());
        return 1;
    }
    engine::DisplaySettings::Load(config->dataFolder / engine::DisplaySettings::kFileName,
                                  engine::DisplaySettings::DefaultsFor(renderer->deviceName()))
        .ApplyTo(*renderer);
    // A scene file that cannot be read, or a level that breaks a rule, stops the game here, named
    // in the log, before the save is read.
    if (!BootGame(world, *config)) return 1;
    StageGameDemo(world, options);
    StageAutoplay(world, options);
    engine::GameObject& debugRoot = world.CreateGameObject("PhysicsDebugView");
    world.DontDestroyOnLoad(debugRoot);
    PhysicsDebugView& physicsView = debugRoot.AddComponent<PhysicsDebugView>();
    physicsView.SetVisible(options.physicsDebug);

    PointerFeed pointers(*input, win.window);
    // A replay feeds its own input: the machine's pointer and keys only steer the window.
    const bool platformInput = !hooks || hooks->takesPlatformInput();
    const int frameLimit = screenshot ? std::max(options.frames >= 0 ? options.frames : 60, 1) : options.frames;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running && !world.quitRequested() && (frameLimit < 0 || world.time().frameCount < Uint64(frameLimit))) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_KEYDOWN:
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F3) renderer->showStats = !renderer->showStats;
                    if (e.key.keysym.sym == SDLK_F4) physicsView.SetVisible(!physicsView.visible());
                    if (const auto key = MapKey(e.key.keysym.sym); key && platformInput) input->PressKey(*key);
                    break;
                case SDL_WINDOWEVENT:
                    if (platformInput &&
                        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
                        pointers.CancelAll();
                    }
                    break;
                default:
                    if (platformInput) pointers.Handle(e);
                    break;
            }
        }
        if (!running) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // Screenshots step a fixed frame time so that the same command gives the same picture.
        float dt = screenshot ? options.frameTime : static_cast<float>(now - last) / static_cast<float>(frequency);
        last = now;
        renderer->SetDrawableSize(win.DrawableSize());
        if (hooks && !hooks->BeforeFrame(world, dt)) break;
        world.Tick(dt);
        if (!screenshot) {
            renderer->PresentToWindow();
            SDL_GL_SwapWindow(win.window);
            // Without vsync the loop would spin as fast as it can: hold it to 60 frames a second.
            const int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : (vsync ? 0 : 60);
            if (fps > 0) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                const double wait = 1.0 / fps - spent;
                if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
    }

    int result = 0;
    if (screenshot) {
        if (WritePng(options.screenshot, renderer->drawableSize(), renderer->ReadPixels())) {
            engine::Log::Info("Wrote ", options.screenshot, " after ", world.time().frameCount, " frames");
        } else {
            std::fprintf(stderr, "dunkdash: cannot write the screenshot \"%s\"\n", options.screenshot.c_str());
            result = 1;
        }
    }
    if (hooks) result = hooks->AfterRun(world, result);
    renderer->ShutdownGraphics();
    return result;
}

}  // namespace app
