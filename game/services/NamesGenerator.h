#pragma once
// Names and country flags for the league's rivals, and the player's own flag from the device
// language. Names come from a comma-separated table (data/names.csv) with one column per
// country: the first row holds the country codes, each later row one name per column (a column
// may end early). Flags are pictures "CountryFlags/<code>" among the shipped data files
// (data/CountryFlags/<code>.png); rival flags are drawn from the `country_flags` list
// (data/country_flags.txt).
//
// The table is parsed once, at Start, into class-wide state, so the league must be generated
// after the first frame. Draws use the world's seeded generator: a run with a fixed seed names
// the same rivals.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Assets.h"
#include "engine/render/Texture.h"

// A flag picture looked up by resource path. `texture` is null when no such picture is shipped.
struct FlagPicture {
    std::string path;                          // "CountryFlags/us": the resource path, without extension
    std::shared_ptr<engine::Texture> texture;  // shared by every row that shows the same flag
    explicit operator bool() const { return texture != nullptr; }
};

class NamesGenerator : public engine::Component {
public:
    class CharacterNames {
    public:
        std::string country;             // the column's header, every whitespace removed
        std::vector<std::string> names;  // its non-blank cells, as written, in row order
    };

    // `namesText` is the names table and `namesFileName` its file name for messages;
    // `countryFlags` the codes rival flags are drawn from; `assets` where the flag pictures are;
    // `systemLanguage` the device language as a localization language name ("Czech", "Unknown").
    NamesGenerator(std::string namesText, std::string namesFileName, std::vector<std::string> countryFlags,
                   engine::Assets assets, std::string systemLanguage);

    // The name given when a country has no column (or, against the table's rules, no names).
    static constexpr std::string_view kNotFound = "non trouvé";
    static constexpr std::string_view kFlagFolder = "CountryFlags/";

    // Device language -> country code of the player's flag. Some codes are not the language's
    // usual country (Czech "HK", Greek "JR", ...); a code without a picture shows the default flag.
    static const std::map<std::string, std::string, std::less<>> COUTRY_CODES;

    static inline std::vector<CharacterNames> list_of_names;
    static inline NamesGenerator* instance = nullptr;

    std::string names_asset;
    std::string names_asset_name;
    std::vector<std::string> country_flags;
    char rowSeparator = '\n';
    char columnSeparator = ',';
    engine::Assets assets;
    std::string systemLanguage;

    // The table as a grid indexed [column][row]; cells beyond a short row's end stay empty.
    // Cells beyond the header's width are dropped with an error naming the file and the row.
    std::vector<std::vector<std::string>> UnpackCSV() const;
    // Fills list_of_names from the table; columns without names are reported.
    void LoadNames();
    bool NamesLoaded() const { return namesLoaded; }

    // A quarter "JPN", a quarter "CHN", a half "US".
    static std::string GetRandomName();
    // A name drawn uniformly from the first column headed exactly `country`; kNotFound without one.
    static std::string GetRandomNameOfCountry(const std::string& country);
    // The flag of a code drawn uniformly from country_flags, independent of any name drawn.
    static FlagPicture GetRandomCountryFlag();
    // The picture "CountryFlags/" + `countryCode`, the code as written. A code that is not plain
    // ASCII letters is refused (no picture): codes become file names and must not reach other files.
    static FlagPicture GetCountryFlag(const std::string& countryCode);
    // "CountryFlags/" + the lower-case code of the device language, else "CountryFlags/us".
    static FlagPicture GetPlayerCountryFlag();
    // The table's code, "US" for a language the table does not list.
    static std::string ToCountryCode(std::string_view language);

    // The country_flags data file: one code per line; blank lines and lines starting with '#'
    // are skipped, blanks around a code ignored.
    static std::vector<std::string> ParseCountryFlagList(std::string_view text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    FlagPicture LoadFlag(const std::string& code);
    // A league built in the same frame as the generator would draw its names before Start: the
    // first lookup loads the table then, so no rival is left "non trouvé" by creation order.
    static void EnsureLoaded();

    bool namesLoaded = false;
    // Pictures by resource path, missing ones included, so a league of fifty rivals reads each
    // flag file once.
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> flagCache;
};
