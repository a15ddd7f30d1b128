#pragma once
#include "app/Options.h"

namespace app {

// Runs the game with no window and no sound device, at a fixed real frame time so runs repeat.
int RunHeadless(const Options& options);

}  // namespace app
