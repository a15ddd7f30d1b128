#include "app/Demos.h"

#include <cstdio>

namespace app {

int RunDemo(const Options& options) {
    std::fprintf(stderr, "dunkdash: unknown demo \"%s\" (demos: none yet)\n", options.demo.c_str());
    return 2;
}

}  // namespace app
