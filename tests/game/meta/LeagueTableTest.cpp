// The league table's reader: the shipped table, and each fault it refuses with one line naming the
// file, the place and the league; the game's read turns a refusal into one error and no leagues.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/Assets.h"
#include "game/meta/LeagueTable.h"
#include "tests/support/Files.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Runs the table reader on a private folder, so a test can damage the table without touching the
// shipped data. The folder starts with the shipped localization.csv, which the check of league
// names needs, and without leagues.json until a test writes one. Read is expected to throw on a
// fault, while Load is expected to log it and return an empty list.
class LeagueTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("dunkdash-LeagueTableTest-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(DD_SOURCE_DIR) / "data/localization.csv", dir / "localization.csv");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The array goes in as raw text, unchecked, so a test can pass faulty leagues.
    void WriteTable(const std::string& leagues) {
        testfiles::WriteFile(dir / "leagues.json", R"({"notes": "a test table", "leagues": )" + leagues + "}");
    }

    fs::path dir;
};

TEST(ShippedLeagueTable, ReadsSixLeaguesWithRisingObjectivesNamedBronzeToMaster) {
    const engine::Assets assets(fs::path(DD_SOURCE_DIR) / "data");
    const auto leagues = LeagueTable::Read(assets, LeagueTable::File, LeagueTable::TextRows(assets));
    ASSERT_EQ(leagues.size(), 6u);
    for (std::size_t i = 0; i < leagues.size(); ++i) {
        EXPECT_EQ(leagues[i].name, 25 + static_cast<int>(i));
        // The first league has no predecessor to compare with.
        if (i > 0) {
            EXPECT_GT(leagues[i].pointsObjectives, leagues[i - 1].pointsObjectives);
        }
    }
    // The repeats past the last league start from 400 + 50: they must be harder than it.
    EXPECT_LE(leagues.back().pointsObjectives, 450);
}

TEST_F(LeagueTableTest, ReadsEveryFieldOfALeague) {
    WriteTable(R"([{"name": 26, "leagueColor": [0.5, 0.25, 1, 0.75], "pointsObjectives": 80, "numberOfPlayers": 2}])");
    const engine::Assets assets(dir);
    const auto leagues = LeagueTable::Read(assets, LeagueTable::File, LeagueTable::TextRows(assets));
    ASSERT_EQ(leagues.size(), 1u);
    EXPECT_EQ(leagues[0].name, 26);
    // These fractions are exact in binary, so comparing floats for equality holds.
    EXPECT_EQ(leagues[0].leagueColor, glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(leagues[0].pointsObjectives, 80);
    // 2 is the smallest count that spreads rivals from 0 to the objective, as their points divide
    // by the count less one; the next test has 1 refused.
    EXPECT_EQ(leagues[0].numberOfPlayers, 2);
}

struct Fault {
    const char* leagues;
    const char* place;  // in the message, after the file
    // A part of the message; an empty text matches any message, leaving only the place to check.
    const char* what;
};

TEST_F(LeagueTableTest, RefusesEachFaultWithOneLineNamingTheFileAndTheLeague) {
    // Stands in for the letter G in the tables below, so the fault sits in the second league:
    // index 1 in the place, but "league 2" in the message.
    const char* good = R"({"name": 25, "leagueColor": [1, 1, 1], "pointsObjectives": 100, "numberOfPlayers": 5})";
    const Fault faults[] = {
        {"[]", "/leagues", "no league"},
        {R"([G, {"name": 26, "pointsObjectives": 100, "numberOfPlayers": 1}])", "/leagues/1/numberOfPlayers",
         "league 2 (text 26): numberOfPlayers is 1"},
        {R"([G, {"name": 26, "pointsObjectives": 0, "numberOfPlayers": 4}])", "/leagues/1/pointsObjectives",
         "league 2 (text 26): pointsObjectives is 0"},
        {R"([{"name": 9999, "pointsObjectives": 10, "numberOfPlayers": 4}])", "/leagues/0/name",
         "league 1 (text 9999): no text of localization.csv"},
        {R"([{"name": 0, "pointsObjectives": 10, "numberOfPlayers": 4}])", "/leagues/0/name",
         "league 1 (text 0): no text"},
        {R"([{"name": 25, "pointsObjectives": 10, "numberOfPlayer": 4}])", "/leagues/0", "numberOfPlayer"},
        {R"([{"name": "Bronze", "pointsObjectives": 10, "numberOfPlayers": 4}])", "/leagues/0/name", ""},
    };
    // Made once, before any table is written, so each Read has to see the file as it is on disk at
    // that moment.
    const engine::Assets assets(dir);
    for (const Fault& f : faults) {
        std::string table = f.leagues;
        if (const auto at = table.find('G'); at != std::string::npos) table.replace(at, 1, good);
        WriteTable(table);
        try {
            LeagueTable::Read(assets, LeagueTable::File, LeagueTable::TextRows(assets));
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // faults still run.
            ADD_FAILURE() << "accepted " << table;
        } catch (const engine::AssetError& e) {
            const std::string line = e.what();
            // File and place must stand together, as in "leagues.json:
            // /leagues/1/numberOfPlayers".
            EXPECT_NE(line.find((dir / "leagues.json").string() + ": " + f.place), std::string::npos) << line;
            EXPECT_NE(line.find(f.what), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        }
    }
}

TEST_F(LeagueTableTest, TheGamesReadOfADamagedOrMissingTableIsOneErrorAndNoLeagues) {
    const engine::Assets assets(dir);
    // A refused league, JSON cut off midway, and an empty text that stands for no file at all.
    for (const char* text :
         {R"({"leagues": [{"name": 25, "pointsObjectives": 10, "numberOfPlayers": 1}]})", R"({"leagues": [)", ""}) {
        if (*text) testfiles::WriteFile(dir / "leagues.json", text);
        else fs::remove(dir / "leagues.json");
        // A new capture each round, so the count of one error leaves out those of earlier rounds.
        test_support::LogCapture log;
        EXPECT_TRUE(LeagueTable::Load(assets).empty()) << text;
        ASSERT_EQ(log.errors.size(), 1u) << text;
        EXPECT_NE(log.errors[0].find("leagues.json"), std::string::npos) << log.errors[0];
    }
}

}  // namespace
