// `--autoplay`: the bot plays the booted game headless through the input layer, level after
// level, stops after --levels level ends and writes its report; the same seed plays the same run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save/SaveContainer.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

struct BotRun {
    int exitCode = -1;
    std::string log, report, save, analytics;
};

// `save`: a save file to start from; empty, a new player.
BotRun Autoplay(const std::string& name, const std::string& arguments, const std::string& save = {}) {
    const fs::path dir = fs::temp_directory_path() / ("dunkdash-autoplay-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (!save.empty()) testfiles::WriteFile(dir / "data" / "Save.s", save);
    const std::string command = std::string(DD_BINARY) + " --headless --autoplay " + arguments + " --data-dir '" +
                                (dir / "data").string() + "' --report '" + (dir / "report.csv").string() + "' >'" +
                                (dir / "out").string() + "' 2>&1";
    BotRun run;
    run.exitCode = WEXITSTATUS(std::system(command.c_str()));
    run.log = testfiles::ReadFile(dir / "out");
    run.report = testfiles::ReadFile(dir / "report.csv");
    run.save = testfiles::ReadFile(dir / "data" / "Save.s");
    run.analytics = testfiles::ReadFile(dir / "data" / "analytics.jsonl");
    fs::remove_all(dir);
    return run;
}

std::vector<std::vector<std::string>> Rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The level progression events of analytics.jsonl, in order, as "Start Level3", "Fail Level3", ...
std::vector<std::string> LevelEvents(const std::string& jsonl) {
    std::vector<std::string> events;
    std::istringstream lines(jsonl);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("kind", "") != "progression") continue;
        const std::string name = event.value("name", "");
        if (name.rfind("Level", 0) == 0) events.push_back(event.value("status", "") + " " + name);
    }
    return events;
}

TEST(Autoplay, TheBotPlaysItsLevelsReportsThemAndRepeatsWithTheSameSeed) {
    const BotRun first = Autoplay("a", "--levels 5 --seed 1");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    EXPECT_NE(first.log.find("autoplay: 5 level ends"), std::string::npos) << first.log;
    const auto rows = Rows(first.report);
    ASSERT_GE(rows.size(), 2u) << first.report;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"level", "template", "attempts", "wins", "deaths", "dunks", "shots",
                                                 "coins", "skin", "league", "skins"}));
    int attempts = 0, wins = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 11u) << first.report;
        EXPECT_EQ(rows[i][0], std::to_string(i)) << "levels in order from the save's first";
        EXPECT_FALSE(rows[i][1].empty());
        attempts += std::stoi(rows[i][2]);
        wins += std::stoi(rows[i][3]);
        // Every attempt ends won or lost, and a lost one by a defender or a full-fail dunk.
        EXPECT_LE(std::stoi(rows[i][3]) + std::stoi(rows[i][4]), std::stoi(rows[i][2])) << first.report;
    }
    EXPECT_EQ(attempts, 5);
    EXPECT_GE(wins, 3) << "at full skill it wins most levels:\n" << first.report;
    EXPECT_NE(first.save.find("<i_level>" + std::to_string(1 + wins) + "</i_level>"), std::string::npos)
        << "every win advanced the saved level";

    // Each attempt is announced and then ended, won or lost, before the next one starts: a win
    // moves on to the next level, a loss plays the same level again.
    const std::vector<std::string> events = LevelEvents(first.analytics);
    ASSERT_EQ(events.size(), 2u * attempts) << first.analytics;
    int level = 1;
    for (std::size_t i = 0; i < events.size(); i += 2) {
        const std::string name = "Level" + std::to_string(level);
        EXPECT_EQ(events[i], "Start " + name) << "attempt " << i / 2 + 1;
        const bool won = events[i + 1] == "Complete " + name;
        EXPECT_TRUE(won || events[i + 1] == "Fail " + name) << events[i + 1];
        if (won) ++level;
    }

    const BotRun second = Autoplay("b", "--levels 5 --seed 1");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.report, first.report);
    EXPECT_EQ(second.save, first.save);
}

TEST(Autoplay, ThreeKeysTakeTheBotThroughTheChestScreenToTheNextLevel) {
    SaveContainer keys;
    keys.progression.i_key = 3;
    const BotRun run = Autoplay("chests", "--levels 2 --seed 1", keys.ToXml());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("autoplay: 2 level ends"), std::string::npos) << "past the chest screen:\n" << run.log;
    EXPECT_NE(run.analytics.find("guiClick:rewardedAd:getAdditionalKeys:proposed"), std::string::npos)
        << "its three keys opened three of the nine chests";
    EXPECT_EQ(run.save.find("<i_key>3</i_key>"), std::string::npos) << "leaving spent the keys:\n" << run.save;
}

// The report's last columns come from the save: the skin worn, the league reached and the
// skins owned (each id once, an entry taken back not counted).
TEST(Autoplay, TheReportTellsTheSkinWornTheLeagueAndTheSkinsOwned) {
    SaveContainer dressed;
    dressed.customize.skinUnlockedList.emplace_back(0, true);  // as every new save holds it
    dressed.customize.UnlockSkin(5, true);
    dressed.customize.UnlockSkin(7, true);
    dressed.customize.UnlockSkin(3, true);
    dressed.customize.skinUnlockedList.emplace_back(3, true);
    dressed.customize.EditSkin(7, false);
    dressed.progression.currentLeague = 2;
    const BotRun run = Autoplay("dressed", "--levels 1 --seed 1", dressed.ToXml());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const auto rows = Rows(run.report);
    ASSERT_EQ(rows.size(), 2u) << run.report;
    ASSERT_EQ(rows[1].size(), 11u) << run.report;
    EXPECT_EQ(rows[1][8], "3") << "the skin last put on:\n" << run.report;
    EXPECT_GE(std::stoi(rows[1][9]), 2) << run.report;
    EXPECT_EQ(rows[1][10], "3") << "skins 0, 3 and 5:\n" << run.report;
}

// The timed gift's window, ready at the first level's end, is answered by the videos to be had:
// watched, the bot claims the gift and taps the reveal away; closed early, its claim closes the
// window with nothing given; with none, it says no thanks. Each way it plays on to the next level.
TEST(Autoplay, TheBotAnswersTheGiftByItsVideosAndPlaysOn) {
    struct Case {
        std::string ads;
        bool tried, given;
    };
    const Case cases[] = {{"watched", true, true}, {"closed", true, false}, {"none", false, false}};
    SaveContainer ready;
    ready.customize.skinUnlockedList.emplace_back(0, true);
    ready.progression.inGameTime = 49.5f;  // half a second short of the first gift
    std::vector<std::future<BotRun>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [&c, save = ready.ToXml()] {
            return Autoplay("gift-" + c.ads, "--levels 2 --seed 1 --ads " + c.ads, save);
        }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.ads);
        const BotRun run = runs[i].get();
        ASSERT_EQ(run.exitCode, 0) << run.log;
        EXPECT_NE(run.log.find("autoplay: 2 level ends"), std::string::npos) << "past the gift:\n" << run.log;
        const std::string event = "guiClick:rewardedAd:getGiftReward:";
        EXPECT_NE(run.analytics.find(event + "proposed"), std::string::npos) << run.analytics;
        EXPECT_EQ(run.analytics.find(event + "try") != std::string::npos, c.tried) << run.analytics;
        EXPECT_EQ(run.analytics.find(event + "success") != std::string::npos, c.given) << run.analytics;
        // The first level's row: a gift given is a skin more or fifty coins more.
        const auto rows = Rows(run.report);
        ASSERT_GE(rows.size(), 2u) << run.report;
        ASSERT_EQ(rows[1].size(), 11u) << run.report;
        const std::optional<SaveContainer> saved = SaveContainer::FromXml(run.save);
        ASSERT_TRUE(saved.has_value()) << run.save;
        const bool skinGiven = rows[1][10] == "2";
        // A level pays ten coins at most, tripled: fifty are a gift's.
        const bool coinsGiven = saved->progression.i_Coins >= 50;
        EXPECT_EQ(skinGiven || coinsGiven, c.given) << run.report << run.save;
    }
}

// With --bot-shop and coins for two draws (50, then 100), the badge takes the bot into the shop:
// it draws twice, not a third time at 150, closes the shop and plays its level. Without the
// option it leaves the shop alone.
TEST(Autoplay, WithBotShopTheBadgeTakesTheBotThroughTheLotteryAndBack) {
    SaveContainer rich;
    rich.customize.skinUnlockedList.emplace_back(0, true);
    rich.progression.i_Coins = 160;
    auto shopping = std::async(
        std::launch::async, [save = rich.ToXml()] { return Autoplay("shop", "--levels 1 --seed 1 --bot-shop", save); });
    const BotRun away = Autoplay("no-shop", "--levels 1 --seed 1", rich.ToXml());
    const BotRun run = shopping.get();
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("autoplay: 1 level ends"), std::string::npos) << "back from the shop:\n" << run.log;
    const auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(run.analytics, "guiClick:openShop:notification:on"), 1) << run.analytics;
    EXPECT_EQ(count(run.analytics, "guiClick:shop:randomUnlockSkin:success"), 2) << run.analytics;
    const auto rows = Rows(run.report);
    ASSERT_EQ(rows.size(), 2u) << run.report;
    ASSERT_EQ(rows[1].size(), 11u) << run.report;
    EXPECT_EQ(rows[1][10], "3") << "skin 0 and the two drawn:\n" << run.report;
    EXPECT_NE(rows[1][8], "0") << "it wears the last skin drawn:\n" << run.report;
    const std::optional<SaveContainer> saved = SaveContainer::FromXml(run.save);
    ASSERT_TRUE(saved.has_value()) << run.save;
    EXPECT_LT(saved->progression.i_Coins, 160 - 150 + 50) << "150 coins spent, a level's coins won";

    ASSERT_EQ(away.exitCode, 0) << away.log;
    EXPECT_EQ(away.analytics.find("guiClick:openShop"), std::string::npos) << away.analytics;
    EXPECT_EQ(Rows(away.report).at(1).at(10), "1") << away.report;
}

// The meta game in a few levels, from a save on the brink of each part of it: two keys before a
// level that holds the third, coins just short of the first draw, play time just short of the
// first gift, league points just short of the first league's objective. With --bot-shop the bot
// takes the key, opens the chests and leaves them with its keys spent, buys a skin in the shop
// when the badge shows, takes the gift and is promoted; the analytics log holds each part's
// events (the league has none: the save shows it).
TEST(Autoplay, TheBotPlaysTheMetaGameThroughChestsLeagueShopAndGift) {
    SaveContainer brink;
    brink.customize.skinUnlockedList.emplace_back(0, true);
    brink.progression.i_level = 2;  // keys lie on levels 2, 5, 8, ...
    brink.progression.i_key = 2;
    brink.progression.i_Coins = 45;
    brink.progression.inGameTime = 49.5f;
    brink.progression.currentLeagePoints = 198;  // the first league's objective is 200
    const BotRun run = Autoplay("meta", "--levels 3 --seed 2 --bot-shop", brink.ToXml());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("autoplay: 3 level ends"), std::string::npos) << run.log;
    const std::optional<SaveContainer> saved = SaveContainer::FromXml(run.save);
    ASSERT_TRUE(saved.has_value()) << run.save;
    EXPECT_LT(saved->progression.i_key, 3) << "the chests spent the keys";
    EXPECT_GE(saved->progression.currentLeague, 1) << "promoted past the first league";
    const auto rows = Rows(run.report);
    ASSERT_EQ(rows.size(), 4u) << run.report;
    EXPECT_GE(std::stoi(rows.back()[10]), 2) << "a skin bought (or won) beside skin 0:\n" << run.report;
    for (const char* event : {"guiClick:rewardedAd:getAdditionalKeys:proposed", "guiClick:openShop:notification:on",
                              "guiClick:shop:randomUnlockSkin:success", "guiClick:rewardedAd:getGiftReward:proposed",
                              "guiClick:rewardedAd:getGiftReward:try", "guiClick:rewardedAd:getGiftReward:success"})
        EXPECT_NE(run.analytics.find(event), std::string::npos) << event << "\n" << run.analytics;
}

// A level the sharp bot cannot win is a broken level. Levels 10 and 11 are the hardest of the first
// round (a wall with one gap, then the long narrow lane): played from a new save as the balance
// report plays them, the sharp bot wins both at the first try. The two runs go side by side.
TEST(Autoplay, TheSharpBotWinsTheHardestLevelsAtTheFirstTry) {
    std::vector<std::future<BotRun>> runs;
    for (int level : {10, 11}) {
        runs.push_back(std::async(std::launch::async, [level] {
            return Autoplay("sharp" + std::to_string(level),
                            "--levels 1 --level " + std::to_string(level) + " --variant normal --seed 1 --bot-skill 1");
        }));
    }
    for (std::future<BotRun>& future : runs) {
        const BotRun run = future.get();
        ASSERT_EQ(run.exitCode, 0) << run.log;
        const auto rows = Rows(run.report);
        ASSERT_EQ(rows.size(), 2u) << run.report;
        ASSERT_EQ(rows[1].size(), 11u) << run.report;
        EXPECT_EQ(rows[1][2], "1") << "one attempt:\n" << run.report;
        EXPECT_EQ(rows[1][3], "1") << "won:\n" << run.report;
    }
}

}  // namespace
