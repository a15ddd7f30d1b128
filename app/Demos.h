#pragma once
#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace app {

// Runs the engine demo named by --demo headless and prints what a person should watch, in
// numbers. Unknown names list the demos and return 2.
int RunDemo(const Options& options);

// The demos played in the booted game, for --screenshot to show (dunk, gauge, shot, revive): the
// drivers stage them right after the boot, and RunDemo is not called for them.
bool IsGameDemo(const std::string& name);
void StageGameDemo(engine::World& world, const Options& options);
// --autoplay: the bot, staged right after the boot as the demos are.
void StageAutoplay(engine::World& world, const Options& options);

}  // namespace app
