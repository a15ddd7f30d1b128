#include "app/HeadlessDriver.h"

#include <algorithm>
#include <cstdio>

#include "app/Demos.h"
#include "app/GameSetup.h"
#include "app/ReplayHooks.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameScenes.h"

namespace app {

namespace {
constexpr int kAutoplayFramesPerLevel = 60 * 120;
}  // namespace

int RunHeadless(const Options& options, ReplayHooks* hooks) {
    std::string error;
    std::optional<GameConfig> config = MakeConfig(options, /*headless=*/true, error);
    if (config && hooks && !hooks->Configure(*config, error)) config.reset();
    if (!config) {
        std::fprintf(stderr, "dunkdash: %s\n", error.c_str());
        return 1;
    }
    engine::World world(ChooseSeed(options));
    AddEngineSystems(world, *config);
    if (hooks && !hooks->BeforeBoot(world, *config, error)) {
        std::fprintf(stderr, "dunkdash: %s\n", error.c_str());
        return 1;
    }
    // A scene file that cannot be read stops the game here, named in the log, before the save is read.
    if (!BootGame(world, *config)) return 1;
    StageGameDemo(world, options);
    StageAutoplay(world, options);
    // A bot runs until its levels are played; the cap only stops a run stuck on a screen
    // (two minutes of play a level is far more than any level takes).
    const int frames = options.frames >= 0 ? options.frames
                       : options.autoplay  ? kAutoplayFramesPerLevel * std::max(options.levels, 1)
                                           : 600;
    for (int i = 0; i < frames && !world.quitRequested(); ++i) {
        float dt = options.frameTime;
        if (hooks && !hooks->BeforeFrame(world, dt)) break;
        world.Tick(dt);
    }
    engine::Log::Info("Ran ", world.time().frameCount, " frames headless");
    return hooks ? hooks->AfterRun(world, 0) : 0;
}

}  // namespace app
