// The game's scenes from the shipped data files: the boot builds its services from Boot.json and
// loads Gameplay and UI, and each shipped scene file writes back as it reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScenes.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/Files.h"
#include "tests/support/JsonSubset.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

struct ShippedScenes : ::testing::Test {
    void SetUp() override {
        config.dataFolder = fs::temp_directory_path() / ("dunkdash-scenes-" + std::to_string(::getpid()));
        fs::remove_all(config.dataFolder);
        fs::create_directories(config.dataFolder);
        config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
        config.headless = true;
    }
    void TearDown() override { fs::remove_all(config.dataFolder); }
    test_support::LogCapture quiet;
    GameConfig config;
};

TEST_F(ShippedScenes, BootBuildsTheServicesAndLoadsGameplayWithUi) {
    engine::World world(7);
    ASSERT_TRUE(BootGame(world, config));
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(world.IsSceneLoaded("Gameplay"));
    EXPECT_TRUE(world.IsSceneLoaded("UI"));
    EXPECT_FALSE(world.IsSceneLoaded("Boot"));
    EXPECT_NE(world.Find("Services"), nullptr) << "kept across the single load of Gameplay";
    EXPECT_NE(world.Find("SaveManager"), nullptr);
    EXPECT_NE(world.FindObjectOfType<GameManager>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<SC_UIManager>(), nullptr);
    ASSERT_NE(SoundManager::Instance, nullptr);
    EXPECT_EQ(SoundManager::Instance->AuS_SoundsEffects,
              world.Find("SoundsEffects")->GetComponent<engine::AudioSource>());
    EXPECT_TRUE(fs::exists(config.dataFolder / "Save.s"));
}

TEST_F(ShippedScenes, BrokenSceneFileStopsTheBootBeforeTheSave) {
    const fs::path copy = config.dataFolder / "assets";
    fs::copy(std::string(DD_SOURCE_DIR) + "/data", copy, fs::copy_options::recursive);
    testfiles::WriteFile(copy / "scenes/UI.json", R"({"objects": [{"name": "SC_UIManager", )");
    config.assets = engine::Assets(copy);
    std::vector<std::string> logged;
    engine::Log::SetSink([&](engine::Log::Level level, std::string_view m) {
        if (level >= engine::Log::Level::Warning) logged.emplace_back(m);
    });
    engine::World world(7);
    EXPECT_FALSE(BootGame(world, config));
    world.Tick(1.0f / 60.0f);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("scenes/UI.json: /objects/0 (line 1, column 38): truncated JSON"), std::string::npos)
        << logged[0];
    EXPECT_FALSE(fs::exists(config.dataFolder / "Save.s"));
}

// A shipped table that is a folder or an empty file is said once, by its path, with what the game
// does without it; its reader adds nothing (a "row 1" or "no header" line would send the reader of
// the log to the wrong place), and the labels asking for texts add nothing either.
TEST_F(ShippedScenes, UnreadableTablesAreEachSaidOnceByTheirPath) {
    const struct {
        const char* table;
        bool folder;  // else an empty file
        const char* says;
    } cases[] = {
        {"ab_testing.csv", true, "is a folder, not a file; the variant stays none"},
        {"localization.csv", true, "is a folder, not a file; every text will be empty"},
        {"localization.csv", false, "the file is empty; every text will be empty"},
        {"names.csv", false, "the file is empty; rivals are named"},
    };
    for (const auto& k : cases) {
        const fs::path copy = config.dataFolder / "assets";
        fs::remove_all(copy);
        fs::copy(std::string(DD_SOURCE_DIR) + "/data", copy, fs::copy_options::recursive);
        fs::remove(copy / k.table);
        if (k.folder) {
            fs::create_directory(copy / k.table);
        } else {
            testfiles::WriteFile(copy / k.table, "");
        }
        config.assets = engine::Assets(copy);
        test_support::LogCapture log;
        {
            engine::World world(7);
            ASSERT_TRUE(BootGame(world, config)) << k.table;
            for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);
        }
        const std::string expected = (copy / k.table).string() + ": " + k.says;
        ASSERT_EQ(log.errors.size(), 1u) << k.table << ": " << testing::PrintToString(log.errors);
        EXPECT_EQ(log.errors[0].rfind(expected, 0), 0u) << log.errors[0];
        fs::remove(config.dataFolder / "Save.s");
    }
}

// A scene is written back as the objects it built: an object made from a template comes back
// whole, its template's values with its own, so the file's "template" key names nothing to compare,
// nor do its "overrides", which are keyed by the names of the template's objects, not laid out as
// the children they change.
engine::Json WithoutTemplateKeys(engine::Json node) {
    if (node.is_object()) {
        if (node.contains("template")) node.erase("overrides");
        node.erase("template");
        for (auto& [key, value] : node.items()) value = WithoutTemplateKeys(value);
    } else if (node.is_array()) {
        for (auto& value : node) value = WithoutTemplateKeys(value);
    }
    return node;
}

// Every value a shipped scene file gives is what the scene, once loaded, writes back.
TEST_F(ShippedScenes, RoundTrip) {
    engine::World world(7);
    ASSERT_TRUE(BootGame(world, config));
    world.Tick(1.0f / 60.0f);
    GameScenes& scenes = *GameScenes::Of(world);
    const engine::Json boot = scenes.scenes().WriteScene("Boot");
    EXPECT_TRUE(
        testsupport::JsonContains(engine::JsonReader::Read(config.assets, GameScenes::ScenePath("Boot")), boot));
    // Answered before the interface's first frame: the consent dialog stays as the file has it.
    SDKs::Manager::OnGDPRResult(true);
    for (int i = 0; i < 2; ++i) world.Tick(1.0f / 60.0f);
    for (std::string_view name : {"Gameplay", "UI"}) {
        const engine::Json written = scenes.scenes().WriteScene(name);
        EXPECT_TRUE(testsupport::JsonContains(
            WithoutTemplateKeys(engine::JsonReader::Read(config.assets, GameScenes::ScenePath(name))), written))
            << name;
    }
}

}  // namespace
