#include "app/HeadlessDriver.h"

#include <cstdio>

#include "app/Demos.h"
#include "app/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameScenes.h"

namespace app {

int RunHeadless(const Options& options) {
    std::string error;
    const std::optional<GameConfig> config = MakeConfig(options, /*headless=*/true, error);
    if (!config) {
        std::fprintf(stderr, "dunkdash: %s\n", error.c_str());
        return 1;
    }
    engine::World world(ChooseSeed(options));
    AddEngineSystems(world, *config);
    // A scene file that cannot be read stops the game here, named in the log, before the save is read.
    if (!BootGame(world, *config)) return 1;
    StageGameDemo(world, options);
    const int frames = options.frames >= 0 ? options.frames : 600;
    for (int i = 0; i < frames && !world.quitRequested(); ++i) world.Tick(options.frameTime);
    engine::Log::Info("Ran ", world.time().frameCount, " frames headless");
    return 0;
}

}  // namespace app
