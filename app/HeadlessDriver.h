#pragma once
#include "app/Options.h"

namespace app {

class ReplayHooks;

// Runs the game with no window and no sound device, at a fixed real frame time so runs repeat.
// `hooks` records the run or plays a recorded one back (see app/ReplayHooks.h).
int RunHeadless(const Options& options, ReplayHooks* hooks = nullptr);

}  // namespace app
