/*
 * Turns a two-column text table into a list of named, decoded clips. Rows are taken one at a time:
 * each is split at its comma, checked, placed in the table's own folder and loaded, then appended
 * in table order. Faults in the table itself end in Assets::Fail, while a clip that is absent or
 * will not decode is logged and skipped, so the list can be shorter than the table.
 */
#include "game/services/SoundSettings.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/platform/Assets.h"

// Blanks around a field do not count, nor the CR an editor that writes CRLF leaves at line ends.
using engine::Trim;

SoundSettings SoundSettings::Load(const engine::Assets& assets, std::string_view table) {
    const std::string text = assets.ReadText(table);
    const std::filesystem::path folder = std::filesystem::path(std::string(table)).parent_path();

    SoundSettings settings;
    bool firstRow = true;
    int lineNumber = 0;
    std::size_t begin = 0;
    // `begin` becomes `end + 1`, so the last line leaves it at size + 1 and ends the loop. A text
    // that closes with a newline gives one more, empty line, which is skipped.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = Trim(std::string_view(text).substr(begin, end - begin));
        begin = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos) {
            assets.Fail(table, where + "expected \"name,file\", found \"" + std::string(line) + "\"");
        }
        const std::string_view name = Trim(line.substr(0, comma));
        const std::string_view file = Trim(line.substr(comma + 1));
        // Only the first row that is neither blank nor a comment can be the header; further down,
        // the same two words would name a sound.
        const bool header = firstRow && name == "name" && file == "file";
        firstRow = false;
        if (header) continue;
        if (name.empty()) assets.Fail(table, where + "the sound has no name");
        if (file.empty()) assets.Fail(table, where + "sound \"" + std::string(name) + "\" has no file");

        // For the table sounds/sounds.csv, Coin3D.wav becomes sounds/Coin3D.wav, with forward
        // slashes on every platform.
        const std::string relative = (folder / std::string(file)).generic_string();
        try {
            // Refuses names that would climb out of the data folder.
            assets.Resolve(relative);
        } catch (const engine::AssetError&) {
            assets.Fail(table, where + "\"" + std::string(file) + "\" is not a file inside the data folder");
        }
        if (!assets.Exists(relative)) {
            engine::Log::Error(assets.Resolve(relative).string(), ": missing (listed in ", table, " line ", lineNumber,
                               "); the sound \"", name, "\" will not play");
            continue;
        }
        try {
            settings.Li_SoundEffects.push_back(
                SoundEffect{std::string(name), engine::AudioClip::Load(assets, relative)});
        } catch (const engine::AssetError& e) {
            engine::Log::Error(e.what(), "; the sound \"", name, "\" will not play");
        }
    }
    return settings;
}
