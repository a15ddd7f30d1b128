#pragma once
#include "app/Options.h"

namespace app {

class ReplayHooks;

// Runs the game in an SDL window with OpenGL, the mouse as finger 0. With --screenshot it
// renders --frames frames, writes the PNG and exits. Returns 1 when no display is available.
// `hooks` records the run or plays a recorded one back (see app/ReplayHooks.h).
int RunWindowed(const Options& options, ReplayHooks* hooks = nullptr);

}  // namespace app
