// Rival names and flags: reading the names table, the share of each country among the names,
// the player's flag from the device language and its fallback, and the shipped names and flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "game/services/NamesGenerator.h"

namespace {

// The macro is fixed at compile time, so the shipped files are looked up in the source tree's data
// folder, not in the working directory.
const std::string kData = std::string(DD_SOURCE_DIR) + "/data";

// The generator keeps its names and its instance in statics, so this fixture has to undo what one
// test leaves behind before the next one starts.
class NamesGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink's lambda holds this, so the previous sink is kept here and must go back before
        // the fixture dies.
        previousSink = engine::Log::SetSink([this](engine::Log::Level level, std::string_view message) {
            // The message arrives as a view, so it is copied into a string. Levels below Warning
            // are dropped, which lets a test demand that the list is empty.
            if (level >= engine::Log::Level::Warning) problems.emplace_back(message);
        });
    }
    void TearDown() override {
        engine::Log::SetSink(previousSink);
        // The list is static and outlives the fixture. Left filled, it would hand one test's names
        // to the next.
        NamesGenerator::list_of_names.clear();
    }

    // A generator in its own seeded world, its table loaded (the first frame runs its Start).
    NamesGenerator& Make(const std::string& table, std::vector<std::string> flags = {"us"},
                         const std::string& language = "English", std::uint32_t seed = 1234u) {
        // A second call in the same test replaces the world, so a generator reference from an
        // earlier Make must not be used afterwards.
        world = std::make_unique<engine::World>(seed);
        auto& generator = world->CreateGameObject("Names").AddComponent<NamesGenerator>(
            table, "names.csv", std::move(flags), engine::Assets(kData), language);
        world->Tick(1.0f / 60.0f);
        return generator;
    }

    // Matches the code exactly and returns a copy of the first entry's names. An unknown country
    // and one without names both give an empty list, so a test can't tell them apart here.
    static std::vector<std::string> NamesOf(const std::string& country) {
        for (const auto& entry : NamesGenerator::list_of_names) {
            if (entry.country == country) return entry.names;
        }
        return {};
    }

    // Finds the part anywhere in a kept message, so a test can check the words that matter without
    // fixing the whole text.
    bool Logged(const std::string& part) const {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(part) != std::string::npos; });
    }

    engine::Log::Sink previousSink;
    std::vector<std::string> problems;
    // Owns the generator that Make returns by reference.
    std::unique_ptr<engine::World> world;
};

TEST_F(NamesGeneratorTest, AFinalLineFeedLoadsTheSameNames) {
    const std::string table = "US,CHN,JPN\nAnn,Li,Ken\nBob,,Aki\nCid";
    Make(table);
    // This must be a copy: the next Make loads into the same static list, and a reference would
    // compare the list with itself.
    const auto without = NamesGenerator::list_of_names;
    Make(table + "\n");
    // Fatal on purpose, because the loop below indexes both lists by the first one's size.
    ASSERT_EQ(NamesGenerator::list_of_names.size(), without.size());
    for (std::size_t i = 0; i < without.size(); ++i) {
        EXPECT_EQ(NamesGenerator::list_of_names[i].country, without[i].country);
        EXPECT_EQ(NamesGenerator::list_of_names[i].names, without[i].names);
    }
    // The row "Cid" has a single cell and fills just the first column. In "Bob,,Aki" the empty
    // middle cell adds nothing, so CHN keeps Li alone.
    EXPECT_EQ(NamesOf("US"), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(NamesOf("CHN"), (std::vector<std::string>{"Li"}));
}

TEST_F(NamesGeneratorTest, CodesLoseTheirBlanksNamesKeepThemAndBlankCellsAreSkipped) {
    // "C HN" followed by a tab becomes CHN, so blanks inside a code go too, and the carriage
    // return after JPN is dropped. The cells holding three spaces or a tab count as blank.
    Make(" US ,C HN\t,JPN\r\n Ann ,Li,Ken\n   ,Wu,\t\nBob");
    // The lookup uses the cleaned code, though the header has blanks around US.
    const std::string american = NamesGenerator::GetRandomNameOfCountry("US");
    EXPECT_TRUE(american == " Ann " || american == "Bob") << american;
    EXPECT_EQ(NamesOf("US"), (std::vector<std::string>{" Ann ", "Bob"}));
    EXPECT_EQ(NamesOf("CHN"), (std::vector<std::string>{"Li", "Wu"}));
    EXPECT_EQ(NamesOf("JPN"), (std::vector<std::string>{"Ken"}));
}

TEST_F(NamesGeneratorTest, ACountryWithoutNamesIsNotFound) {
    Make("US,CHN,JPN,FR\nAnn,Li,Ken");
    // Four ways to miss: no such column, wrong case, a blank in the code asked for (it is not
    // trimmed as the header is), and a column whose cells are all absent.
    for (const char* country : {"DE", "us", " US", "FR"}) {
        EXPECT_EQ(NamesGenerator::GetRandomNameOfCountry(country), "non trouvé") << country;
    }
    EXPECT_TRUE(Logged("names.csv: the column \"FR\" holds no names")) << "an empty column is a table fault";
}

TEST_F(NamesGeneratorTest, ARowWiderThanTheHeaderIsCutAndReported) {
    // The header counts as row 1, so "Ann,Li,Extra" is reported as row 2. Its third cell has no
    // column and is dropped, while Ann and Li are still loaded.
    Make("US,CHN\nAnn,Li,Extra\nBob");
    EXPECT_EQ(NamesOf("US"), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(NamesOf("CHN"), (std::vector<std::string>{"Li"}));
    EXPECT_TRUE(Logged("names.csv: row 2 has 3 cells"));
    // A required country that has no column at all is reported as well.
    EXPECT_TRUE(Logged("no column \"JPN\""));
}

TEST_F(NamesGeneratorTest, ALeagueBuiltBeforeTheGeneratorsFirstFrameStillGetsNames) {
    world = std::make_unique<engine::World>(5u);
    auto& generator = world->CreateGameObject("Names").AddComponent<NamesGenerator>(
        "US,CHN,JPN\nAnn,Li,Ken", "names.csv", std::vector<std::string>{"us"}, engine::Assets(kData), "English");
    // No frame has run yet, so the static call must already find the generator and its table.
    const std::string name = NamesGenerator::GetRandomName();
    EXPECT_TRUE(name == "Ann" || name == "Li" || name == "Ken") << name;
    world->Tick(1.0f / 60.0f);  // the first frame keeps the table already read
    EXPECT_TRUE(generator.NamesLoaded());
    // One entry for each of the three columns: a second read that appended its result would leave
    // six.
    EXPECT_EQ(NamesGenerator::list_of_names.size(), 3u);
}

TEST_F(NamesGeneratorTest, HalfTheRivalsAreAmericanAndAQuarterEachChineseAndJapanese) {
    // Each name is its country in lower case plus one digit, so cutting the last character gives
    // the country back: "chn3" counts for "chn". A two-digit number would break this.
    Make("US,CHN,JPN\nus1,chn1,jpn1\nus2,chn2,jpn2\nus3,chn3,jpn3\nus4,chn4,jpn4");
    constexpr int kDraws = 8000;
    std::map<std::string, int> byName;
    for (int i = 0; i < kDraws; ++i) ++byName[NamesGenerator::GetRandomName()];
    std::map<std::string, int> byCountry;
    for (const auto& [name, count] : byName) byCountry[name.substr(0, name.size() - 1)] += count;
    // The seed is fixed, so the result repeats. The tolerances are about six or more standard
    // deviations at 8000 draws, so a change in the order of draws should not fail the test, but a
    // wrong share should.
    EXPECT_NEAR(byCountry["us"] / double(kDraws), 0.50, 0.04);
    EXPECT_NEAR(byCountry["chn"] / double(kDraws), 0.25, 0.03);
    EXPECT_NEAR(byCountry["jpn"] / double(kDraws), 0.25, 0.03);
    // Within a country every name comes up, about as often as the others.
    ASSERT_EQ(byName.size(), 12u);
    for (const auto& [name, count] : byName) {
        // Measured within the country: four names each take about a quarter of their own country's
        // draws, whatever share that country has.
        EXPECT_NEAR(count / double(byCountry[name.substr(0, name.size() - 1)]), 0.25, 0.06) << name;
    }
}

TEST_F(NamesGeneratorTest, TheSameSeedNamesTheSameRivals) {
    const std::string table = "US,CHN,JPN\na,b,c\nd,e,f\ng,h,i";
    // Builds a new world with the same seed at each call, then mixes name and flag draws, so the
    // two kinds must also follow each other in the same order.
    const auto draw = [&] {
        Make(table, {"us", "fr", "de"}, "English", 77u);
        std::vector<std::string> out;
        for (int i = 0; i < 30; ++i) {
            out.push_back(NamesGenerator::GetRandomName());
            out.push_back(NamesGenerator::GetRandomCountryFlag().path);
        }
        return out;
    };
    EXPECT_EQ(draw(), draw());
}

TEST_F(NamesGeneratorTest, RivalFlagsComeFromTheList) {
    Make("US,CHN,JPN\na,b,c", {"fr", "de"});
    // Two equally likely flags should each come up about 100 times in 200 draws. The bound of 60
    // leaves wide room for chance, yet catches a flag that is rarely picked.
    std::map<std::string, int> paths;
    for (int i = 0; i < 200; ++i) {
        const FlagPicture flag = NamesGenerator::GetRandomCountryFlag();
        EXPECT_TRUE(flag) << flag.path;
        ++paths[flag.path];
    }
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_GT(paths["CountryFlags/fr"], 60);
    EXPECT_GT(paths["CountryFlags/de"], 60);
}

struct PlayerFlagCase {
    const char* language;
    const char* path;
};

// Adds a language and path pair to the fixture, so each case runs as its own test with fresh SetUp
// and TearDown.
class PlayerFlagTest : public NamesGeneratorTest, public ::testing::WithParamInterface<PlayerFlagCase> {};

TEST_P(PlayerFlagTest, TheDeviceLanguageChoosesThePlayersFlag) {
    // The rivals' list holds just "us", yet French must still give "fr": the player's flag is not
    // limited to that list.
    Make("US,CHN,JPN\na,b,c", {"us"}, GetParam().language);
    const FlagPicture flag = NamesGenerator::GetPlayerCountryFlag();
    EXPECT_EQ(flag.path, GetParam().path) << GetParam().language;
    // Fatal, since the size checks below read through the texture pointer.
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag.texture->width, 64);
    EXPECT_EQ(flag.texture->height, 40);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlayerFlagTest,
                         ::testing::Values(PlayerFlagCase{"Czech", "CountryFlags/hk"},
                                           PlayerFlagCase{"Greek", "CountryFlags/us"},  // "jr" has no picture
                                           PlayerFlagCase{"French", "CountryFlags/fr"},
                                           PlayerFlagCase{"ChineseTraditional", "CountryFlags/cn"},
                                           PlayerFlagCase{"Unknown", "CountryFlags/us"},
                                           PlayerFlagCase{"Klingon", "CountryFlags/us"}));

// The mapping is static and needs no generator. It returns the upper-case code as the table has
// it: Greek gives "JR" here, and the fallback to the default flag comes later, in
// GetPlayerCountryFlag.
TEST_F(NamesGeneratorTest, LanguagesMapToTheirTableCodes) {
    EXPECT_EQ(NamesGenerator::ToCountryCode("Czech"), "HK");
    EXPECT_EQ(NamesGenerator::ToCountryCode("Greek"), "JR");
    EXPECT_EQ(NamesGenerator::ToCountryCode("SerboCroatian"), "SP");
    EXPECT_EQ(NamesGenerator::ToCountryCode("Basque"), "US");
    EXPECT_EQ(NamesGenerator::ToCountryCode("Klingon"), "US");
    EXPECT_EQ(NamesGenerator::ToCountryCode(""), "US");
    // Adding or removing a language means changing this count too.
    EXPECT_EQ(NamesGenerator::COUTRY_CODES.size(), 43u);
}

TEST_F(NamesGeneratorTest, FlagCodesThatAreNotPlainLettersReachNoFile) {
    Make("US,CHN,JPN\na,b,c");
    // Dots, slashes, a blank and an empty code must all be refused. The empty path checked below
    // shows that no file path was built from them.
    for (const char* code : {"../names", "us/../fr", "/us", "", "u s", "fr.png"}) {
        const FlagPicture flag = NamesGenerator::GetCountryFlag(code);
        EXPECT_FALSE(flag) << code;
        EXPECT_EQ(flag.path, "") << code;
    }
    // "zz" is well formed but has no picture, so the path is filled in while the flag itself tests
    // false. That separates a missing file from a refused code.
    const FlagPicture missing = NamesGenerator::GetCountryFlag("zz");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.path, "CountryFlags/zz");
}

TEST_F(NamesGeneratorTest, WithoutAGeneratorLookupsAnswerWithoutCrashing) {
    Make("US,CHN,JPN\na,b,c");
    // Destroyed at once, not at the end of a frame, so the lookups below run with no instance.
    world->DestroyImmediate(*world->Find("Names"));
    ASSERT_EQ(NamesGenerator::instance, nullptr);
    EXPECT_EQ(NamesGenerator::GetRandomName(), "non trouvé");
    EXPECT_EQ(NamesGenerator::GetRandomNameOfCountry("US"), "non trouvé");
    EXPECT_FALSE(NamesGenerator::GetRandomCountryFlag());
    EXPECT_FALSE(NamesGenerator::GetPlayerCountryFlag());
}

// ---- the shipped names and flags

TEST_F(NamesGeneratorTest, TheShippedTableNamesEveryCountryAtLeastFortyTimes) {
    const engine::Assets assets(kData);
    Make(assets.ReadText("names.csv"));
    for (const char* required : {"US", "CHN", "JPN"}) EXPECT_GE(NamesOf(required).size(), 40u) << required;
    EXPECT_GE(NamesGenerator::list_of_names.size(), 6u);
    for (const auto& entry : NamesGenerator::list_of_names) {
        EXPECT_GE(entry.names.size(), 40u) << entry.country;
        for (const std::string& name : entry.names) {
            EXPECT_EQ(name.find_first_of("\r\t"), std::string::npos) << entry.country << ": " << name;
            // Loading keeps the blanks around a name, as the test above shows, so they have to be
            // absent from the shipped table itself. Blank cells are skipped, so front and back
            // have a character to read.
            EXPECT_NE(name.front(), ' ') << entry.country << ": \"" << name << "\"";
            EXPECT_NE(name.back(), ' ') << entry.country << ": \"" << name << "\"";
        }
    }
    // The streamed part is evaluated just when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(NamesGeneratorTest, EveryShippedFlagCodeHasItsPicture) {
    const engine::Assets assets(kData);
    const std::vector<std::string> codes = NamesGenerator::ParseCountryFlagList(assets.ReadText("country_flags.txt"));
    // Without enough codes the loop below would prove little or nothing, so stop here.
    ASSERT_GE(codes.size(), 10u);
    Make("US,CHN,JPN\na,b,c", codes);
    for (const std::string& code : codes) {
        const FlagPicture flag = NamesGenerator::GetCountryFlag(code);
        EXPECT_TRUE(flag) << code;
        EXPECT_EQ(flag.path, "CountryFlags/" + code);
    }
    // Each device language shows its own flag, but for Greek, whose code "JR" has no picture on
    // purpose and falls back to the default.
    for (const auto& [language, code] : NamesGenerator::COUTRY_CODES) {
        // Set on the live generator, which shows that the language is read at each call and saves
        // a new world for each language.
        NamesGenerator::instance->systemLanguage = language;
        std::string lower = code;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string expected = code == "JR" ? "CountryFlags/us" : "CountryFlags/" + lower;
        const FlagPicture flag = NamesGenerator::GetPlayerCountryFlag();
        EXPECT_EQ(flag.path, expected) << language;
        EXPECT_TRUE(flag) << language;
    }
    // If someone adds this picture, the Greek case no longer reaches the fallback and its expected
    // path must change.
    EXPECT_FALSE(assets.Exists("CountryFlags/jr.png"));
}

TEST(CountryFlagList, SkipsCommentsAndBlankLines) {
    // Blanks and the carriage return around "fr" are trimmed, "#de" is dropped as a comment, and
    // "br" counts although no line feed follows it.
    EXPECT_EQ(NamesGenerator::ParseCountryFlagList("# rivals\nus\n\n  fr \r\n#de\nbr"),
              (std::vector<std::string>{"us", "fr", "br"}));
}

}  // namespace
