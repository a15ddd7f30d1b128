/*
 * Turns a small JSON file into two drawing settings and hands them to the renderer. The caller
 * first gets defaults from the driver's renderer name, then passes them to Load, which wraps Read
 * and logs its problem line, and ApplyTo sends the result on. Read reports damage in its result,
 * so file and value errors end as defaults plus a message.
 */
#include "engine/render/DisplaySettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"
#include "engine/platform/FileStore.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Far more than two settings need: a larger file is not this file.
constexpr std::size_t kMaxFileSize = 64 * 1024;

// ListChoices prints these in array order, so keep them ascending for readable messages.
constexpr std::array<int, 4> kSampleChoices{1, 2, 4, 8};
constexpr std::array<int, 5> kAnisotropyChoices{1, 2, 4, 8, 16};

template <std::size_t N>
std::string ListChoices(const std::array<int, N>& choices) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        // No separator before the first item and " or " before the last: {1, 2, 4, 8} gives "1, 2,
        // 4 or 8".
        if (i) out += i + 1 == N ? " or " : ", ";
        out += std::to_string(choices[i]);
    }
    return out;
}

// The value of `key` if it is one of `choices`; else throws the file's problem line.
template <std::size_t N>
int ReadChoice(const Json& value, const std::string& file, const char* key, const std::array<int, N>& choices) {
    const std::string where = JsonReader::Child("", key);
    // The type is checked before the conversion below, so 4.5 or "4" is refused, not rounded or
    // parsed.
    if (!value.is_number_integer() && !value.is_number_unsigned()) {
        JsonReader::Fail(file, where,
                         std::string(JsonReader::Describe(value)) + " where a whole number is needed (" +
                             ListChoices(choices) + ")");
    }
    const auto n = value.get<long long>();
    if (std::find(choices.begin(), choices.end(), n) == choices.end()) {
        JsonReader::Fail(file, where, std::to_string(n) + " is not one of " + ListChoices(choices));
    }
    // The narrowing loses nothing: n equals one of the int choices here.
    return static_cast<int>(n);
}

}  // namespace

bool DisplaySettings::IsSoftwareRenderer(std::string_view glRenderer) {
    std::string name(glRenderer);
    // The names searched for below are lower case, so the copy must be too. Taking unsigned char
    // matters because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

DisplaySettings DisplaySettings::DefaultsFor(std::string_view glRenderer) {
    if (IsSoftwareRenderer(glRenderer)) return {.antialiasing = 1, .anisotropy = 1};
    // An empty or unrecognised name also ends here.
    return {.antialiasing = 4, .anisotropy = 8};
}

DisplaySettings::ReadResult DisplaySettings::Read(const std::filesystem::path& file, const DisplaySettings& defaults) {
    const std::string name = file.string();
    const FileStore::ReadResult read = FileStore().ReadRegular(file, kMaxFileSize);
    // A missing file is normal, so it yields the defaults with no problem line; other failed reads
    // report one.
    if (read.outcome == FileStore::ReadResult::Outcome::Missing) return {defaults, {}};
    const std::string fallback = "; drawing with the defaults (antialiasing " + std::to_string(defaults.antialiasing) +
                                 ", anisotropy " + std::to_string(defaults.anisotropy) + ")";
    if (read.outcome != FileStore::ReadResult::Outcome::Read) return {defaults, read.message + fallback};
    try {
        const Json json = JsonReader::Parse(read.bytes, name);
        if (!json.is_object()) {
            JsonReader::Fail(name, "",
                             std::string(JsonReader::Describe(json)) + " where an object of settings is needed");
        }
        // Starting from the defaults lets an absent key keep its default, and {} is valid.
        DisplaySettings settings = defaults;
        for (const auto& [key, value] : json.items()) {
            if (key == "antialiasing") settings.antialiasing = ReadChoice(value, name, "antialiasing", kSampleChoices);
            else if (key == "anisotropy")
                settings.anisotropy = ReadChoice(value, name, "anisotropy", kAnisotropyChoices);
            else JsonReader::Fail(name, JsonReader::Child("", key), "unknown setting (antialiasing, anisotropy)");
        }
        return {settings, {}};
    } catch (const AssetError& e) {
        // Settings already read are dropped: with antialiasing 2 and anisotropy 3, the 3 is
        // refused and the 2 is lost with it.
        return {defaults, e.what() + fallback};
    }
}

DisplaySettings DisplaySettings::Load(const std::filesystem::path& file, const DisplaySettings& defaults) {
    ReadResult result = Read(file, defaults);
    if (!result.problem.empty()) Log::Warning(result.problem);
    return result.settings;
}

void DisplaySettings::ApplyTo(Renderer& renderer) const {
    renderer.SetMultisampling(antialiasing);
    renderer.SetAnisotropy(static_cast<float>(anisotropy));
}

}  // namespace engine
