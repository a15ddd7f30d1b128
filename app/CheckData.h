#pragma once
// `dunkdash --check-data`: every shipped data file loaded by the reader the game uses for it,
// without running the game. JSON of every kind (scenes and templates built, with their fields,
// references and assets; the rig, animators and clips), the CSV tables, WAVs, PNGs and the font.
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/platform/Assets.h"
#include "game/characters/CharacterRigData.h"

namespace app {

struct DataCheckReport {
    std::vector<std::string> problems;  // one line each: "<file>: <place>: <what is wrong>"
    int files = 0;                      // files checked
};

DataCheckReport CheckShippedData(const engine::Assets& assets);

// The same checks, of named files of one data folder, one call at a time (the fuzz targets check
// one file a call). The character rig, which templates nest, is read once, when the checker is
// made; the rig's own file is read again by its own check.
class DataChecker {
public:
    explicit DataChecker(engine::Assets assets);
    // Files relative to the root, '/' separators; a name with no reader of its own is skipped.
    DataCheckReport Check(const std::vector<std::string>& files) const;

private:
    engine::Assets assets;
    std::optional<CharacterRigData> rig;  // none when it cannot be read
};

// Prints one line per problem to standard error and returns 1, or prints a one-line summary to
// standard output and returns 0.
int RunCheckData(const Options& options);

}  // namespace app
