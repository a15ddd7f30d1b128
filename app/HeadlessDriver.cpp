#include "app/HeadlessDriver.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

int RunHeadless(const Options& options) {
    const std::uint32_t seed = options.seedGiven
        ? options.seed
        : static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::World world(seed);
    world.RegisterScene("Boot", [](engine::World&) {});
    world.LoadScene("Boot");
    const int frames = options.frames >= 0 ? options.frames : 600;
    for (int i = 0; i < frames && !world.QuitRequested(); ++i) world.Tick(options.frameTime);
    engine::Log::Info("Ran ", world.time().frameCount, " frames headless");
    return 0;
}

}  // namespace app
