#include "app/WindowDriver.h"

#include <cstdio>

namespace app {

int RunWindowed(const Options&) {
    std::fputs("dunkdash: the windowed mode is not built yet; run with --headless\n", stderr);
    return 1;
}

}  // namespace app
