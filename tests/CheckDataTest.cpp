// `dunkdash --check-data`: the shipped data passes; damaged copies are named file by file, with
// the place in each, and the exit status is 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DataCopy.h"
#include "tests/support/Files.h"

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

namespace fs = std::filesystem;

struct CheckDataTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dunkdash-check-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The exit status; standard output and error are kept.
    int Run(const std::string& extra) {
        fs::create_directories(dir);
        const std::string command = std::string(DD_BINARY) + " --check-data " + extra + " >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadFile(dir / "out");
        err = ReadFile(dir / "err");
        return WEXITSTATUS(status);
    }
    std::string out, err;
};

TEST_F(CheckDataTest, TheShippedDataHasNoProblem) {
    ASSERT_EQ(Run("--assets '" + std::string(DD_SOURCE_DIR) + "/data'"), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("data files under"), std::string::npos) << out;
    EXPECT_NE(out.find("no problem"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST_F(CheckDataTest, DamagedCopiesAreNamedWithTheirPlace) {
    const fs::path data = dir / "data";
    fs::create_directories(dir);
    fs::copy(std::string(DD_SOURCE_DIR) + "/data", data, fs::copy_options::recursive);

    std::string rig = ReadFile(data / "characters/character_rig.json");
    const std::string height = "\"height\": 1.82,";
    ASSERT_NE(rig.find(height), std::string::npos);
    rig.replace(rig.find(height), height.size(), "\"height\": 1e400,");
    WriteFile(data / "characters/character_rig.json", rig);

    const std::string scene = ReadFile(data / "scenes/Gameplay.json");
    WriteFile(data / "scenes/Gameplay.json", scene.substr(0, scene.find("\"TimeManager\"")));

    std::string ui = ReadFile(data / "ui/DemoInterface.json");
    const std::string canvas = "\"Canvas\": {}";
    ASSERT_NE(ui.find(canvas), std::string::npos);
    ui.replace(ui.find(canvas), canvas.size(), "\"Canvas\": {\"sortingOrdr\": 2}");
    WriteFile(data / "ui/DemoInterface.json", ui);

    std::string png = ReadFile(data / "CountryFlags/fr.png");
    png.resize(png.size() / 2);
    WriteFile(data / "CountryFlags/fr.png", png);

    ASSERT_EQ(Run("--assets '" + data.string() + "'"), 1) << out << err;
    const std::string expected[] = {
        "characters/character_rig.json: /height (line 3, column 13): number too large (1e400)",
        "scenes/Gameplay.json: /objects/1/name (line 5, column 13): truncated JSON",
        "ui/DemoInterface.json: /components/Canvas/sortingOrdr: unknown field \"sortingOrdr\"",
        "CountryFlags/fr.png: not a readable PNG image",
        "4 problems in the data files",
    };
    for (const std::string& line : expected) EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    // One line per problem, and the summary.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
    EXPECT_EQ(out, "");
}

// The level rules: a level that lacks its wall, a Gameplay scene whose level manager lists no
// bonus level, and one without a level manager, are each named with the file (and the object).
TEST_F(CheckDataTest, LevelFaultsAreNamedWithTheFileAndTheObject) {
    const fs::path noWall = test_support::CopyShippedData(dir / "no-wall");
    const std::string level = test_support::FirstListedLevel(noWall);
    ASSERT_TRUE(test_support::RemoveObjectsNamed(noWall / level, "LevelWall")) << level;
    ASSERT_EQ(Run("--assets '" + noWall.string() + "'"), 1) << out << err;
    EXPECT_NE(err.find((noWall / level).string() + ": \"LevelWall\": missing"), std::string::npos) << err;
    EXPECT_NE(err.find("1 problem in the data files"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    const fs::path noBonus = test_support::CopyShippedData(dir / "no-bonus");
    test_support::EditLevelManager(noBonus,
                                   [](engine::Json& fields) { fields["listBonusLevels"] = engine::Json::array(); });
    ASSERT_EQ(Run("--assets '" + noBonus.string() + "'"), 1) << out << err;
    EXPECT_NE(err.find((noBonus / "scenes/Gameplay.json").string() +
                       ": \"LevelManager\": LevelManager's listBonusLevels names no level"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    // Without its level manager the Gameplay scene would boot into an empty court.
    const fs::path noManager = test_support::CopyShippedData(dir / "no-manager");
    ASSERT_TRUE(test_support::RemoveObjectsNamed(noManager / "scenes/Gameplay.json", "LevelManager"));
    ASSERT_EQ(Run("--assets '" + noManager.string() + "'"), 1) << out << err;
    EXPECT_NE(err.find((noManager / "scenes/Gameplay.json").string() + ": no LevelManager"), std::string::npos) << err;
}

// The dunk gauge: a needle amplitude past a quarter turn, and a gauge whose zones are out of
// order, are each named with the file and the field.
TEST_F(CheckDataTest, GaugeFaultsAreNamedWithTheFileAndTheField) {
    const fs::path wide = test_support::CopyShippedData(dir / "wide");
    engine::Json ui = test_support::ReadJsonFile(wide / "scenes/UI.json");
    ASSERT_EQ(ui["objects"][0]["name"], "SC_UIManager");
    ui["objects"][0]["components"]["SC_UIManager"]["dunkJaugeArrowRange"] = 90.5;
    test_support::WriteJsonFile(wide / "scenes/UI.json", ui);
    ASSERT_EQ(Run("--assets '" + wide.string() + "'"), 1) << out << err;
    EXPECT_NE(err.find((wide / "scenes/UI.json").string() +
                       ": /objects/0/components/SC_UIManager/dunkJaugeArrowRange: the gauge's needle amplitude 90.5"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    // A quarter turn itself is the widest swing that still passes through the centre.
    ui["objects"][0]["components"]["SC_UIManager"]["dunkJaugeArrowRange"] = 90;
    test_support::WriteJsonFile(wide / "scenes/UI.json", ui);
    EXPECT_EQ(Run("--assets '" + wide.string() + "'"), 0) << out << err;

    const fs::path zones = test_support::CopyShippedData(dir / "zones");
    engine::Json medium = test_support::ReadJsonFile(zones / "gauges/medium.json");
    medium["failZone"]["maxValue"] = medium["okZone"]["maxValue"].get<float>() + 0.01f;
    test_support::WriteJsonFile(zones / "gauges/medium.json", medium);
    ASSERT_EQ(Run("--assets '" + zones.string() + "'"), 1) << out << err;
    EXPECT_NE(err.find((zones / "gauges/medium.json").string() + ": /failZone/maxValue: zones out of order"),
              std::string::npos)
        << err;
}

// The characters' sequence tuning, wherever the data gives it: a time a sequence divides by that
// is 0 or less, and a time-scale curve that reaches 0 on 0..1 (at a key, or between keys whose
// tangents dip), in the shared tuning file, a character template, a level's own values for its
// player and the camera rig's flight. Each is named once, in the file that gives the value, with
// the place and the field; a template's fault is not named again in every level built on it.
TEST_F(CheckDataTest, SequenceTuningThatWouldFreezeOrBreakASequenceIsNamed) {
    const fs::path data = test_support::CopyShippedData(dir / "tuning");
    const std::string level = test_support::FirstListedLevel(data);
    // The object named `name` in the tree of a template, level or scene file.
    const std::function<engine::Json*(engine::Json&, const std::string&)> named = [&](engine::Json& node,
                                                                                      const std::string& name) {
        if (node.value("name", "") == name) return &node;
        for (const char* key : {"children", "objects"})
            if (node.contains(key))
                for (engine::Json& child : node[key])
                    if (engine::Json* found = named(child, name)) return found;
        return static_cast<engine::Json*>(nullptr);
    };
    // A curve whose keys are all at 1, pulled down to -1 at its middle by the tangents.
    const engine::Json dip = engine::Json::parse(
        R"([{"time": 0, "value": 1, "in": 0, "out": -8}, {"time": 1, "value": 1, "in": 8, "out": 0}])");
    struct Case {
        std::string file, object, component, field;  // object "" is the file's root, component "" its fields
        engine::Json value;
        std::string said;  // the place and what is wrong, after the file
    };
    const Case cases[] = {
        {"characters/character_tuning.json", "", "", "dunkTransitionTime", 0,
         "/dunkTransitionTime: the ground dunk's jump time is 0: the sequence divides by it"},
        {"characters/character_tuning.json", "", "", "slowMotionShotCurve",
         engine::Json::parse("[[0, 1], [0.5, 0], [1, 1]]"),
         "/slowMotionShotCurve: the shot's time scale falls to 0 at 0.5: it must stay above 0"},
        {"templates/player.json", "", "Player", "slowMotionTrampoCurve", dip,
         "\"Player\": slowMotionTrampoCurve: the trampoline dunk's time scale falls to -1 at 0.5"},
        {"templates/defender.json", "", "Opponent", "diveTransitionTime", -0.2,
         "\"Defender\": diveTransitionTime: the dive's blend time is -0.2"},
        {level, "Player", "Player", "trampoTransitionTime", 0,
         "\"Player\": trampoTransitionTime: the trampoline dunk's jump time is 0"},
        {level, "Player", "Player", "dunkWaitInputTransitionTime", -1,
         "\"Player\": dunkWaitInputTransitionTime: the divisor of the gauge wait's slow motion is -1"},
        {"scenes/Gameplay.json", "CameraRig", "CameraUtiles", "shotFieldOfViewRatioOverTime",
         engine::Json::parse("[[0, 0.35], [0.6, -0.1], [1, 1]]"),
         "\"CameraRig\": shotFieldOfViewRatioOverTime: the shot flight's time scale falls to -0.1 at 0.6"},
    };
    for (const Case& c : cases) {
        engine::Json file = test_support::ReadJsonFile(data / c.file);
        engine::Json* object = c.object.empty() ? &file : named(file, c.object);
        ASSERT_NE(object, nullptr) << c.file << " has no " << c.object;
        engine::Json& fields = c.component.empty() ? *object : (*object)["components"][c.component];
        fields[c.field] = c.value;
        test_support::WriteJsonFile(data / c.file, file);
    }
    ASSERT_EQ(Run("--assets '" + data.string() + "'"), 1) << out << err;
    for (const Case& c : cases)
        EXPECT_NE(err.find((data / c.file).string() + ": " + c.said), std::string::npos) << c.said << "\n" << err;
    EXPECT_NE(err.find(std::to_string(std::size(cases)) + " problems in the data files"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(std::size(cases)) + 1) << err;
}

// The meta screens against the data they draw on: the chest screen's rewards (one per chest,
// exactly one top-prize slot), its prize skins inside the player's jersey and both ball-colour
// lists, the timed gift's skins (one per jersey) with their ball colours, the shop's skins, and
// one end-screen hoop picture per hoop model. Each damaged copy gives its lines, naming the file and the place.
TEST_F(CheckDataTest, MetaScreensThatDisagreeWithTheirDataAreNamed) {
    // The place of the first component `type` in a scene file and its fields.
    const auto component = [](engine::Json& scene, const std::string& type) {
        std::string place;
        engine::Json* found = nullptr;
        const std::function<void(engine::Json&, const std::string&)> walk = [&](engine::Json& o,
                                                                                const std::string& at) {
            if (found) return;
            if (o.contains("components") && o["components"].contains(type)) {
                found = &o["components"][type];
                place = at + "/components/" + type;
                return;
            }
            if (o.contains("children"))
                for (std::size_t i = 0; i < o["children"].size(); ++i)
                    walk(o["children"][i], at + "/children/" + std::to_string(i));
        };
        for (std::size_t i = 0; i < scene["objects"].size(); ++i)
            walk(scene["objects"][i], "/objects/" + std::to_string(i));
        if (!found) throw std::runtime_error("no " + type + " in the scene");
        return std::make_pair(found, place);
    };
    const auto playerSkin = [](engine::Json& player) -> engine::Json& { return player["components"]["PlayerSkin"]; };
    using Line = std::pair<std::string, std::string>;
    using Lines = std::vector<Line>;  // each line's file, and its place and what
    struct Case {
        std::string name;
        std::string file;                            // the file damaged
        std::function<Lines(engine::Json&)> damage;  // returns the lines it must give
    };
    engine::Json shippedUi = test_support::ReadJsonFile(std::string(DD_SOURCE_DIR) + "/data/scenes/UI.json");
    const std::string chestsPlace = component(shippedUi, "KeyScreen").second;
    const std::size_t prizes = (*component(shippedUi, "KeyScreen").first)["topPrizeSprites"].size();
    const std::string shopPlace = component(shippedUi, "ShopScreen").second;
    const std::size_t shopSkins = (*component(shippedUi, "ShopScreen").first)["shopButtons"].size();
    // The line of the shop's last skin, which the shipped data makes the last prize too.
    const auto lastShopSkin = [&] {
        EXPECT_EQ(shopSkins, 9 + prizes) << "the shop's last skin is the last prize";
        return Line{"scenes/UI.json", shopPlace + "/shopButtons/" + std::to_string(shopSkins - 1) +
                                          ": the shop's skin " + std::to_string(shopSkins - 1) + " is not in"};
    };
    const Case cases[] = {
        {"second-prize-slot", "scenes/UI.json",
         [&](engine::Json& ui) {
             auto [chests, place] = component(ui, "KeyScreen");
             engine::Json& rewards = (*chests)["coinRewards"];
             const std::size_t last = rewards.size() - 1;
             EXPECT_EQ(rewards[last], -1) << "the shipped prize slot is the last";
             rewards[0] = -1;
             return Lines{
                 {"scenes/UI.json", place + "/coinRewards/" + std::to_string(last) + ": 2 top-prize slots (-1)"}};
         }},
        {"missing-reward", "scenes/UI.json",
         [&](engine::Json& ui) {
             auto [chests, place] = component(ui, "KeyScreen");
             engine::Json& rewards = (*chests)["coinRewards"];
             const std::size_t chestCount = (*chests)["keyGifts"].size();
             EXPECT_EQ(rewards.size(), chestCount);
             rewards.erase(0);
             return Lines{{"scenes/UI.json", place + "/coinRewards: " + std::to_string(chestCount - 1) +
                                                 " rewards for " + std::to_string(chestCount) + " chests"}};
         }},
        {"prize-past-the-jerseys", "templates/player.json",
         [&](engine::Json& player) {
             engine::Json& jerseys = playerSkin(player)["jerseyTextures"];
             jerseys.erase(jerseys.size() - 1);
             const std::size_t lastPrize = 9 + prizes - 1;
             EXPECT_EQ(lastPrize, jerseys.size() + 1) << "the last prize wore the last jersey";
             return Lines{{"scenes/UI.json", chestsPlace + "/topPrizeSprites/" + std::to_string(prizes - 1) +
                                                 ": the top prize skin " + std::to_string(lastPrize) +
                                                 " is not in the player's skin data"},
                          lastShopSkin()};
         }},
        // The last prize is also the gift's and the shop's last skin: all three lose its colours.
        {"prize-past-a-ball-list", "templates/player.json",
         [&](engine::Json& player) {
             engine::Json& colours = playerSkin(player)["ballMat1Colors"];
             colours.erase(colours.size() - 1);
             const std::size_t jerseys = playerSkin(player)["jerseyTextures"].size();
             return Lines{
                 {"scenes/UI.json", chestsPlace + "/topPrizeSprites/" + std::to_string(colours.size()) +
                                        ": the top prize skin " + std::to_string(9 + colours.size()) +
                                        " is not in the player's skin data"},
                 {"templates/player.json", "/components/PlayerSkin/jerseyTextures/" + std::to_string(jerseys - 1) +
                                               ": skin " + std::to_string(jerseys) + ", a prize of the timed gift"},
                 lastShopSkin()};
         }},
        {"jersey-past-the-ball-colours", "templates/player.json",
         [&](engine::Json& player) {
             engine::Json& jerseys = playerSkin(player)["jerseyTextures"];
             jerseys.push_back(jerseys.back());
             return Lines{{"templates/player.json",
                           "/components/PlayerSkin/jerseyTextures/" + std::to_string(jerseys.size() - 1) + ": skin " +
                               std::to_string(jerseys.size()) + ", a prize of the timed gift"}};
         }},
        {"shop-skin-past-the-skins", "scenes/UI.json",
         [&](engine::Json& ui) {
             auto [shop, place] = component(ui, "ShopScreen");
             engine::Json& buttons = (*shop)["shopButtons"];
             buttons.push_back(buttons.back());
             return Lines{{"scenes/UI.json", place + "/shopButtons/" + std::to_string(buttons.size() - 1) +
                                                 ": the shop's skin " + std::to_string(buttons.size() - 1) +
                                                 " is not in the player's skin data"}};
         }},
        {"hoop-picture-too-few", "scenes/UI.json",
         [&](engine::Json& ui) {
             auto [end, place] = component(ui, "SC_EndScreen");
             engine::Json& pictures = (*end)["hoopSprites"];
             pictures.erase(pictures.size() - 1);
             return Lines{{"scenes/UI.json", place + "/hoopSprites: " + std::to_string(pictures.size()) +
                                                 " hoop pictures for " + std::to_string(pictures.size() + 1) +
                                                 " hoop models in templates/court/hoop.json"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = test_support::CopyShippedData(dir / c.name);
        engine::Json json = test_support::ReadJsonFile(data / c.file);
        const Lines lines = c.damage(json);
        test_support::WriteJsonFile(data / c.file, json);
        ASSERT_EQ(Run("--assets '" + data.string() + "'"), 1) << out << err;
        for (const auto& [file, said] : lines)
            EXPECT_NE(err.find((data / file).string() + ": " + said), std::string::npos) << said << "\n" << err;
        const std::size_t count = lines.size();
        EXPECT_NE(err.find(std::to_string(count) + (count == 1 ? " problem " : " problems ") + "in the data files"),
                  std::string::npos)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(count) + 1) << err;
    }
}

// The league table: a league with one player is named with the file, the place and the league by
// --check-data; the game itself still boots on it, with one error line and a board without rows.
TEST_F(CheckDataTest, ALeagueOfOnePlayerIsNamedAndTheGameStillBoots) {
    const fs::path data = test_support::CopyShippedData(dir / "one-player");
    engine::Json table = test_support::ReadJsonFile(data / "leagues.json");
    table["leagues"][1]["numberOfPlayers"] = 1;
    test_support::WriteJsonFile(data / "leagues.json", table);
    ASSERT_EQ(Run("--assets '" + data.string() + "'"), 1) << out << err;
    EXPECT_NE(err.find((data / "leagues.json").string() + ": /leagues/1/numberOfPlayers: league 2 (text 26)"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    const std::string game = std::string(DD_BINARY) + " --headless --frames 30 --data-dir '" +
                             (dir / "saves").string() + "' --assets '" + data.string() + "' 2>'" +
                             (dir / "err").string() + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(game.c_str())), 0) << ReadFile(dir / "err");
    const std::string log = ReadFile(dir / "err");
    const std::size_t error = log.find("[error]");
    ASSERT_NE(error, std::string::npos) << log;
    EXPECT_NE(log.find("leagues.json: /leagues/1/numberOfPlayers", error), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]", error + 1), std::string::npos) << "one error line:\n" << log;
}

// The game at start runs the same checks on the scenes: one that cannot be built stops it with
// the line naming the file and place, before the save is read or written.
TEST_F(CheckDataTest, TheGameStopsOnABrokenSceneAndLeavesTheSave) {
    const fs::path data = dir / "data";
    const fs::path saves = dir / "saves";
    fs::create_directories(dir);
    fs::copy(std::string(DD_SOURCE_DIR) + "/data", data, fs::copy_options::recursive);
    const std::string game = std::string(DD_BINARY) + " --headless --frames 30 --data-dir '" + saves.string() +
                             "' --assets '" + data.string() + "' 2>'" + (dir / "err").string() + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(game.c_str())), 0) << ReadFile(dir / "err");
    const std::string saved = ReadFile(saves / "Save.s");
    ASSERT_FALSE(saved.empty());

    std::string scene = ReadFile(data / "scenes/UI.json");
    const std::string type = "\"SC_UIManager\": {";
    ASSERT_NE(scene.find(type), std::string::npos);
    scene.replace(scene.find(type), type.size(), "\"SC_UIManager\": {\"speed\": 2, ");
    WriteFile(data / "scenes/UI.json", scene);
    EXPECT_EQ(WEXITSTATUS(std::system(game.c_str())), 1);
    const std::string err = ReadFile(dir / "err");
    EXPECT_NE(err.find("scenes/UI.json: /objects/0/components/SC_UIManager/speed: unknown field \"speed\""),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(saves / "Save.s"), saved);
    EXPECT_EQ(err.find("Save.s"), std::string::npos) << "the save was not even read:\n" << err;
}

}  // namespace
