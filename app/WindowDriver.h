#pragma once
#include "app/Options.h"

namespace app {

// Runs the game in an SDL window with OpenGL, the mouse as finger 0. With --screenshot it
// renders --frames frames, writes the PNG and exits. Returns 1 when no display is available.
int RunWindowed(const Options& options);

}  // namespace app
