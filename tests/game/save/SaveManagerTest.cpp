// Loading "Save.s" through SaveManager: a first launch, older layouts, the hoop repair, damaged
// files kept aside, and writes that fail without touching the previous file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/save/SaveManager.h"

namespace fs = std::filesystem;
using Hoop = SaveContainer::Customize::HoopUnlocked;
using Skin = SaveContainer::Customize::SkinUnlocked;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("dunkdash-save-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousSink = engine::Log::SetSink([this](engine::Log::Level, std::string_view m) { logged += std::string(m) + "\n"; });
    }
    void TearDown() override {
        engine::Log::SetSink(previousSink);
        fs::remove_all(folder);
    }

    // Creating the component in a world runs its load, as the boot scene does.
    void Boot() {
        world = std::make_unique<engine::World>(1234u);
        world->CreateGameObject("SaveManager").AddComponent<SaveManager>(folder);
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    std::string logged;
    engine::Log::Sink previousSink;
    std::unique_ptr<engine::World> world;
};

const char* kOlderFile = R"(<?xml version="1.0" encoding="utf-8"?>
<SaveContainer xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <s_Version>0.9</s_Version>
  <isFirstLaunch>false</isFirstLaunch>
  <progression><i_level>12</i_level><i_LastDailyReward>3</i_LastDailyReward></progression>
  <customize>
    <currentSkinID>1</currentSkinID>
    <skinsUnlocked><boolean>true</boolean><boolean>true</boolean></skinsUnlocked>
    <newHoopJauge>0.5</newHoopJauge>
    <currentHoopID>2</currentHoopID>
    <hoopUnlocked><boolean>true</boolean><boolean>false</boolean><boolean>true</boolean></hoopUnlocked>
    <currentHoop>0</currentHoop>
    <currentSkin>0</currentSkin>
    <hoopsUnlocked />
    <skinUnlockedList><SkinUnlocked><id>1</id><isUnlocked>false</isUnlocked></SkinUnlocked></skinUnlockedList>
  </customize>
</SaveContainer>)";

}  // namespace

TEST_F(SaveManagerTest, FirstLaunchMakesTheDefaultContainerAndWritesNothingYet) {
    Boot();
    const SaveContainer& sc = SaveManager::saveContainer;
    EXPECT_EQ(sc.s_Version, engine::Platform::ApplicationVersion());
    EXPECT_EQ(sc.progression.i_level, 1);
    EXPECT_EQ(sc.progression.i_Coins, 0);
    EXPECT_EQ(sc.progression.i_key, 0);
    EXPECT_TRUE(sc.settings.b_soundsOn && sc.settings.b_vibrationsOn && sc.gdpr_accepted && sc.isFirstLaunch);
    EXPECT_EQ(sc.customize.currentSkin, 0);
    EXPECT_EQ(sc.customize.currentHoop, 0);
    EXPECT_EQ(sc.customize.hoopsUnlocked, (std::vector<Hoop>{{0, true}}));
    EXPECT_EQ(sc.customize.skinUnlockedList, (std::vector<Skin>{{0, true}}));
    EXPECT_TRUE(FolderEntries().empty());

    ASSERT_TRUE(SaveManager::Save());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.s"});
    EXPECT_EQ(ReadFile(folder / "Save.s"), sc.ToXml());
}

TEST_F(SaveManagerTest, OlderBoolArraysBecomeListsAndAreNotWrittenAgain) {
    WriteFile(folder / "Save.s", kOlderFile);
    Boot();
    const SaveContainer::Customize& c = SaveManager::saveContainer.customize;
    EXPECT_EQ(c.hoopsUnlocked, (std::vector<Hoop>{{0, true}, {1, false}, {2, true}}));
    EXPECT_EQ(c.currentHoop, 2);
    // The list entry for skin 1 is newer than the array and wins; skin 0 comes from the array.
    EXPECT_EQ(c.skinUnlockedList, (std::vector<Skin>{{1, false}, {0, true}}));
    EXPECT_EQ(c.currentSkin, 1);
    EXPECT_FALSE(c.hoopUnlocked);
    EXPECT_FALSE(c.skinsUnlocked);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 12);

    // Converted in memory only: the next save writes it.
    EXPECT_EQ(ReadFile(folder / "Save.s"), kOlderFile);
    ASSERT_TRUE(SaveManager::Save());
    const std::string written = ReadFile(folder / "Save.s");
    EXPECT_EQ(written.find("<hoopUnlocked"), std::string::npos);
    EXPECT_EQ(written.find("<skinsUnlocked"), std::string::npos);
    EXPECT_EQ(written.find("i_LastDailyReward"), std::string::npos);
}

TEST(SaveRepair, OnlyTheLastDefaultHoopEntryStays) {
    struct Case {
        std::vector<Hoop> before, after;
    };
    const Case cases[] = {
        {{{0, true}, {3, true}, {0, false}, {5, false}, {0, true}}, {{3, true}, {5, false}, {0, true}}},
        {{{0, false}, {0, true}}, {{0, true}}},
        {{{4, true}, {0, true}, {4, false}}, {{4, true}, {0, true}, {4, false}}},  // other ids untouched
        {{}, {}},
    };
    for (const Case& k : cases) {
        SaveContainer sc;
        sc.customize.hoopsUnlocked = k.before;
        SaveManager::ConvertAndRepair(sc);
        EXPECT_EQ(sc.customize.hoopsUnlocked, k.after) << "from " << k.before.size() << " entries";
    }
}

TEST(SaveRepair, CurrentHoopIsClampedToTheHoopCount) {
    const struct {
        int current, entries, expected;
    } cases[] = {{7, 4, 4}, {4, 4, 4}, {3, 4, 3}, {1, 0, 0}, {-2, 2, 0}};
    for (const auto& k : cases) {
        SaveContainer sc;
        for (int i = 0; i < k.entries; ++i) sc.customize.hoopsUnlocked.emplace_back(i + 1, true);
        sc.customize.currentHoop = k.current;
        SaveManager::ConvertAndRepair(sc);
        EXPECT_EQ(sc.customize.currentHoop, k.expected) << k.current << " with " << k.entries << " entries";
    }
}

TEST_F(SaveManagerTest, UnreadableFilesAreKeptAsideUnderFreeNames) {
    WriteFile(folder / "Save.s.corrupt-1", "kept from an earlier launch");
    const std::string cases[] = {
        "<SaveContainer><progression><i_level>4",             // cut short by a crash of an old version
        "<?xml version=\"1.0\"?><Settings><a/></Settings>",   // well-formed, but not a save
        std::string("\0\0\0\0", 4),                           // zeroed by the file system
    };
    int expectedIndex = 2;
    for (const std::string& text : cases) {
        WriteFile(folder / "Save.s", text);
        logged.clear();
        Boot();
        const fs::path aside = folder / ("Save.s.corrupt-" + std::to_string(expectedIndex++));
        EXPECT_EQ(ReadFile(aside), text);
        EXPECT_FALSE(fs::exists(folder / "Save.s"));
        EXPECT_NE(logged.find((folder / "Save.s").string()), std::string::npos) << logged;
        EXPECT_NE(logged.find(aside.string()), std::string::npos) << logged;
        // The game goes on with a new container, and saving works again.
        EXPECT_TRUE(SaveManager::saveContainer.isFirstLaunch);
        EXPECT_EQ(SaveManager::saveContainer.customize.hoopsUnlocked, (std::vector<Hoop>{{0, true}}));
        ASSERT_TRUE(SaveManager::Save());
        EXPECT_TRUE(SaveContainer::Load(folder / "Save.s"));
        fs::remove(folder / "Save.s");
    }
    EXPECT_EQ(ReadFile(folder / "Save.s.corrupt-1"), "kept from an earlier launch");
}

TEST_F(SaveManagerTest, AFailedWriteLeavesThePreviousFileAndNoTemporaryFile) {
    Boot();
    SaveManager::saveContainer.progression.i_Coins = 10;
    ASSERT_TRUE(SaveManager::Save());
    const std::string before = ReadFile(folder / "Save.s");

    // A file-size limit makes the write itself fail part way, as a full disk would.
    SaveManager::saveContainer.progression.i_Coins = 20;
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200;
    ::setrlimit(RLIMIT_FSIZE, &small);
    logged.clear();
    const bool written = SaveManager::Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(folder / "Save.s"), before);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.s"});
    EXPECT_NE(logged.find((folder / "Save.s").string()), std::string::npos) << logged;
    EXPECT_NE(logged.find("File too large"), std::string::npos) << logged;

    // The game goes on; the next save point writes the change.
    ASSERT_TRUE(SaveManager::Save());
    EXPECT_EQ(SaveContainer::Load(folder / "Save.s")->progression.i_Coins, 20);
}

TEST_F(SaveManagerTest, AMissingFolderIsALoggedFailureNotACrash) {
    Boot();
    SaveManager::dataFolder = folder / "gone";
    logged.clear();
    EXPECT_FALSE(SaveManager::Save());
    EXPECT_NE(logged.find((folder / "gone" / "Save.s").string()), std::string::npos) << logged;
    EXPECT_NE(logged.find("No such file or directory"), std::string::npos) << logged;
}
