#pragma once
#include "app/Options.h"

namespace app {

// Runs the engine demo named by --demo headless and prints what a person should watch, in
// numbers. Unknown names list the demos and return 2.
int RunDemo(const Options& options);

}  // namespace app
