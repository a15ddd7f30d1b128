/*
 * Turns a comma-separated table into lists of names by country, and country codes into flag
 * pictures. Awake publishes the object as the class-wide instance; Start, or an earlier name
 * lookup, runs LoadNames, which takes the grid from UnpackCSV and fills the shared list_of_names.
 * Name lookups read that list and draw with the random generator of the instance's world, while
 * flag lookups go through LoadFlag and its per-object cache. Without an instance a name lookup
 * gives the fallback name and a flag lookup an empty picture.
 */
#include "game/services/NamesGenerator.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Strings.h"
#include "engine/core/World.h"

namespace {

using engine::IsBlank;
using engine::Split;

bool IsBlankOnly(std::string_view s) { return std::all_of(s.begin(), s.end(), IsBlank); }

// Refuses the empty string as well as digits, dots and slashes: "fr" passes, "" and "../fr" do
// not. The explicit ranges keep the answer independent of the locale.
bool IsPlainLetters(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and a char outside ASCII can be negative.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The transparent comparator std::less<> lets ToCountryCode search with a string_view without
// building a string. The "Unknown" entry must stay: ToCountryCode falls back on it with at(),
// which throws when the key is missing.
const std::map<std::string, std::string, std::less<>> NamesGenerator::COUTRY_CODES = {
    {"Afrikaans", "ZA"},
    {"Arabic", "SA"},
    {"Basque", "US"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},
    {"Catalan", "ES"},
    {"Chinese", "CN"},
    {"Czech", "HK"},
    {"Danish", "DK"},
    {"Dutch", "BE"},
    {"English", "US"},
    {"Estonian", "EE"},
    {"Faroese", "FU"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "JR"},
    {"Hebrew", "IL"},
    {"Hungarian", "HU"},
    {"Icelandic", "IS"},
    {"Indonesian", "ID"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "PT"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"SerboCroatian", "SP"},
    {"Slovak", "SK"},
    {"Slovenian", "SI"},
    {"Spanish", "ES"},
    {"Swedish", "SE"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UA"},
    {"Vietnamese", "VN"},
    {"ChineseSimplified", "CN"},
    {"ChineseTraditional", "CN"},
    {"Unknown", "US"},
};

NamesGenerator::NamesGenerator(std::string namesText, std::string namesFileName, std::vector<std::string> countryFlags,
                               engine::Assets flagAssets, std::string language)
    : names_asset(std::move(namesText)),
      names_asset_name(std::move(namesFileName)),
      country_flags(std::move(countryFlags)),
      assets(std::move(flagAssets)),
      systemLanguage(std::move(language)) {}

void NamesGenerator::Awake() { instance = this; }

void NamesGenerator::EnsureLoaded() {
    if (instance && !instance->namesLoaded) instance->LoadNames();
}

void NamesGenerator::Start() {
    // A name lookup may already have loaded the table through EnsureLoaded. The loop below only
    // reports: a bad code stays in country_flags and can still be drawn.
    if (!namesLoaded) LoadNames();
    for (const std::string& code : country_flags) {
        if (!IsPlainLetters(code)) {
            engine::Log::Error("country_flags: \"", code, "\" is not a country code (letters only); it gives no flag");
        } else if (!assets.Exists(std::string(kFlagFolder) + code + ".png")) {
            engine::Log::Warning("country_flags: no picture ", kFlagFolder, code, ".png; rivals given it show no flag");
        }
    }
}

void NamesGenerator::OnDestroy() {
    // Only the current holder clears the pointer, so a replaced generator that goes away leaves
    // its successor in place. list_of_names is not cleared and outlives the object.
    if (instance == this) instance = nullptr;
}

// Turns rows into columns, with the first row fixing the width. The text "US,JPN\nAnn,Ken\nBob"
// gives the columns {US, Ann, Bob} and {JPN, Ken, ""}.
std::vector<std::vector<std::string>> NamesGenerator::UnpackCSV() const {
    const std::vector<std::string_view> rows = Split(names_asset, rowSeparator);
    const std::size_t width = Split(rows.front(), columnSeparator).size();
    std::vector<std::vector<std::string>> grid(width, std::vector<std::string>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string_view> cells = Split(rows[r], columnSeparator);
        if (cells.size() > width) {
            engine::Log::Error(names_asset_name, ": row ", r + 1, " has ", cells.size(), " cells, more than the ",
                               width, " countries of the first row; the cells past column ", width, " are ignored");
        }
        for (std::size_t c = 0; c < std::min(cells.size(), width); ++c) grid[c][r] = std::string(cells[c]);
    }
    return grid;
}

void NamesGenerator::LoadNames() {
    // Set before the early return, so an empty table is not tried again at every lookup. The list
    // is reset because it is class-wide and may still hold an earlier generator's names.
    namesLoaded = true;
    list_of_names = {};
    // No text: the file could not be read or was empty, which its loader has said.
    if (names_asset.empty()) return;
    const std::vector<std::vector<std::string>> grid = UnpackCSV();
    for (const std::vector<std::string>& column : grid) {
        CharacterNames entry;
        entry.country = engine::RemoveBlanks(column.front());
        for (std::size_t r = 1; r < column.size(); ++r) {
            if (!column[r].empty() && !IsBlankOnly(column[r])) entry.names.push_back(column[r]);
        }
        if (entry.names.empty()) {
            engine::Log::Error(names_asset_name, ": the column \"", entry.country, "\" holds no names; a rival of ",
                               "that country is named \"", kNotFound, "\"");
        }
        // A column without names is added too, so the check below tests for the header alone.
        list_of_names.push_back(std::move(entry));
    }
    // GetRandomName draws from these three; without them rivals read "non trouvé".
    for (const char* required : {"US", "CHN", "JPN"}) {
        const bool present = std::any_of(list_of_names.begin(), list_of_names.end(),
                                         [&](const CharacterNames& n) { return n.country == required; });
        if (!present) engine::Log::Error(names_asset_name, ": no column \"", required, "\"");
    }
}

std::string NamesGenerator::GetRandomName() {
    if (!instance) {
        engine::Log::Error("GetRandomName: no NamesGenerator has been created");
        return std::string(kNotFound);
    }
    // One draw picks the country and a second, in GetRandomNameOfCountry, picks the name. Each
    // bound belongs to the band above it: 0.25 gives "CHN" and 0.5 gives "US".
    const float v = instance->world().random().value();
    const char* country = v < 0.25f ? "JPN" : v < 0.5f ? "CHN" : "US";
    return GetRandomNameOfCountry(country);
}

std::string NamesGenerator::GetRandomNameOfCountry(const std::string& country) {
    // Has to come before the search, because loading replaces list_of_names and would invalidate
    // the iterator.
    EnsureLoaded();
    const auto it = std::find_if(list_of_names.begin(), list_of_names.end(),
                                 [&](const CharacterNames& n) { return n.country == country; });
    if (it == list_of_names.end() || it->names.empty()) return std::string(kNotFound);
    // The list can outlive its generator, but the draw needs a world, so finding the names is not
    // enough.
    if (!instance) {
        engine::Log::Error("GetRandomNameOfCountry: no NamesGenerator has been created");
        return std::string(kNotFound);
    }
    const int count = static_cast<int>(it->names.size());
    return it->names[static_cast<std::size_t>(instance->world().random().Range(0, count))];
}

FlagPicture NamesGenerator::GetRandomCountryFlag() {
    if (!instance || instance->country_flags.empty()) {
        engine::Log::Error("GetRandomCountryFlag: ",
                           instance ? "the country_flags list is empty" : "no NamesGenerator has been created");
        return {};
    }
    const int count = static_cast<int>(instance->country_flags.size());
    // Every entry has the same chance, so a code listed twice comes up twice as often.
    const std::string& code =
        instance->country_flags[static_cast<std::size_t>(instance->world().random().Range(0, count))];
    return GetCountryFlag(code);
}

FlagPicture NamesGenerator::GetCountryFlag(const std::string& countryCode) {
    if (!instance) {
        engine::Log::Error("GetCountryFlag(", countryCode, "): no NamesGenerator has been created");
        return {};
    }
    return instance->LoadFlag(countryCode);
}

// The result tells two failures apart: a refused code gives an empty path, while a well-formed
// code without a picture keeps its path and has a null texture.
FlagPicture NamesGenerator::LoadFlag(const std::string& code) {
    if (!IsPlainLetters(code)) {
        engine::Log::Warning("Refusing the flag code \"", code, "\": a country code is made of letters only");
        return {};
    }
    FlagPicture flag;
    flag.path = std::string(kFlagFolder) + code;
    // The key keeps the case of the code, so "US" and "us" are separate entries.
    if (const auto cached = flagCache.find(flag.path); cached != flagCache.end()) {
        flag.texture = cached->second;
        return flag;
    }
    const std::string file = flag.path + ".png";
    if (assets.Exists(file)) {
        flag.texture = engine::Texture::FromFile(assets.Resolve(file).string());
        if (flag.texture) flag.texture->name = flag.path;
    }
    flagCache.emplace(flag.path, flag.texture);
    return flag;
}

FlagPicture NamesGenerator::GetPlayerCountryFlag() {
    if (!instance) {
        engine::Log::Error("GetPlayerCountryFlag: no NamesGenerator has been created");
        return {};
    }
    // For "French" the steps give "FR", then "fr", then the path "CountryFlags/fr". If the default
    // is missing as well, the caller gets the path "CountryFlags/us" with a null texture.
    FlagPicture flag = GetCountryFlag(Lower(ToCountryCode(instance->systemLanguage)));
    if (flag) return flag;
    flag = GetCountryFlag("us");
    if (!flag) engine::Log::Error("GetPlayerCountryFlag: the default flag ", flag.path, " is missing");
    return flag;
}

std::string NamesGenerator::ToCountryCode(std::string_view language) {
    const auto it = COUTRY_CODES.find(language);
    return it == COUTRY_CODES.end() ? COUTRY_CODES.at("Unknown") : it->second;
}

std::vector<std::string> NamesGenerator::ParseCountryFlagList(std::string_view text) {
    std::vector<std::string> codes;
    for (std::string_view raw : Split(text, '\n')) {
        // Trimming comes first, so an indented '#' also starts a comment. The text " fr\n  #
        // old\nde" gives {"fr", "de"}.
        const std::string_view line = engine::Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        codes.emplace_back(line);
    }
    return codes;
}
