#pragma once
// `dunkdash --check-data`: every shipped data file loaded by the reader the game uses for it,
// without running the game. JSON of every kind (scenes and templates built, with their fields,
// references and assets; the rig, animators and clips), the CSV tables, WAVs, PNGs and the font.
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/platform/Assets.h"

namespace app {

struct DataCheckReport {
    std::vector<std::string> problems;  // one line each: "<file>: <place>: <what is wrong>"
    int files = 0;                      // files checked
};

DataCheckReport CheckShippedData(const engine::Assets& assets);

// Prints one line per problem to standard error and returns 1, or prints a one-line summary to
// standard output and returns 0.
int RunCheckData(const Options& options);

}  // namespace app
