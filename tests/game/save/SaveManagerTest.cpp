// Loading "Save.s" through SaveManager: a first launch, older layouts, the hoop repair, damaged
// files kept aside, files that cannot be read kept in place with a notice on screen, leftovers of
// saves cut short, and writes that fail without touching the previous file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RecordingFileSystem.h"
#include "engine/render/Font.h"
#include "engine/render/UiDrawList.h"
#include "game/save/SaveManager.h"
#include "game/save/SaveNotice.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/TextIds.h"
#include "tests/support/Files.h"
#include "tests/support/FreshSave.h"

namespace fs = std::filesystem;
using Hoop = SaveContainer::Customize::HoopUnlocked;
using Skin = SaveContainer::Customize::SkinUnlocked;

namespace {

using testfiles::ReadFile;
using testfiles::WriteFile;

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("dunkdash-save-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousSink = engine::Log::SetSink(
            [this](engine::Log::Level, std::string_view m) { logged += std::string(m) + "\n"; });
    }
    void TearDown() override {
        world.reset();
        // Later tests must not reach this test's recorder through the class-wide file work.
        test_support::ResetSaveFileWork();
        engine::Log::SetSink(previousSink);
        fs::remove_all(folder);
    }

    // Creating the component in a world runs its load, as the boot scene does.
    void Boot(engine::FileSystem& fileSystem = engine::FileSystem::Posix(), SaveManager::RunOptions run = {}) {
        world = std::make_unique<engine::World>(1234u);
        saveObject = &world->CreateGameObject("SaveManager");
        saveObject->AddComponent<SaveManager>(folder, fileSystem, run);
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
    engine::GameObject* saveObject = nullptr;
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
    const struct { int current, entries, expected; } cases[] = {{7, 4, 4}, {4, 4, 4}, {3, 4, 3}, {1, 0, 0}, {-2, 2, 0}};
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
        "<SaveContainer><progression><i_level>4",            // cut short by a crash of an old version
        "<?xml version=\"1.0\"?><Settings><a/></Settings>",  // well-formed, but not a save
        std::string("\0\0\0\0", 4),                          // zeroed by the file system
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

TEST_F(SaveManagerTest, ASaveIsFlushedToDiskBeforeItIsRenamedOverTheOldOne) {
    engine::RecordingFileSystem recorder;
    Boot(recorder);
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Save());  // over an existing file too

    // The calls made on the temporary, then on the folder, from the last save.
    const auto& j = recorder.journal();
    auto created = std::find_if(j.rbegin(), j.rend(), [](const auto& e) {
        return e.call == engine::RecordingFileSystem::Call::CreateTemporary;
    });
    ASSERT_NE(created, j.rend());
    const std::string temporary = created->file;
    std::vector<std::string> onTemporary, onFolder;
    for (auto it = created.base() - 1; it != j.end(); ++it) {
        if (it->file == temporary) onTemporary.push_back(engine::RecordingFileSystem::Name(it->call));
        if (it->file == folder.string()) onFolder.push_back(engine::RecordingFileSystem::Name(it->call));
    }
    EXPECT_EQ(onTemporary, (std::vector<std::string>{"mkstemp", "write", "fsync", "close", "rename"}));
    EXPECT_EQ(onFolder, (std::vector<std::string>{"open-folder", "fsync", "close"}));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.s"});
}

TEST_F(SaveManagerTest, ASaveFileThatCannotBeReadStaysWhereItIsAndIsNeverWrittenOver) {
    // None of these is a damaged save: the player's progress may be behind them. Each used to end
    // the boot (an uncaught stream error for a folder or a failed read), block it for good (a
    // FIFO) or read until memory ran out (/dev/zero), and a file without read permission was moved
    // aside as corrupt.
    using Call = engine::RecordingFileSystem::Call;
    const fs::path save = folder / "Save.s";
    const auto progress = [&] {
        WriteFile(save, kOlderFile);
        ::chmod(save.c_str(), 0);
    };
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
        // Root reads whatever the mode says, and a disk error cannot be made at will: these
        // failures are injected where the kernel would give them.
        Call injectedCall;
        int injectedError;
    } cases[] = {
        {"folder", [&] { fs::create_directory(save); }, "is a folder", Call::Stat, 0},
        {"fifo", [&] { ::mkfifo(save.c_str(), 0600); }, "not a regular file", Call::Stat, 0},
        {"device", [&] { fs::create_symlink("/dev/zero", save); }, "not a regular file", Call::Stat, 0},
        {"no permission", progress, "cannot be opened: Permission denied", Call::OpenForReading, EACCES},
        {"disk error", progress, "cannot be read: Input/output error", Call::Read, EIO},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(save);
        k.make();
        const fs::file_status before = fs::symlink_status(save);
        engine::RecordingFileSystem recorder;
        if (k.injectedError) recorder.Fail(k.injectedCall, k.injectedError, save.string());

        // A boot that waits on the FIFO is let go after a while, so that the test fails instead of hanging.
        std::atomic<bool> booted = false;
        std::thread watchdog([&] {
            for (int i = 0; i < 1000 && !booted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (booted) return;
            const int writer = ::open(save.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        });
        logged.clear();
        const auto start = std::chrono::steady_clock::now();
        Boot(recorder);
        booted = true;
        watchdog.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the boot waited on the file";

        // One clear line naming the file and what is wrong; a new container to play with.
        EXPECT_NE(logged.find(save.string() + ": "), std::string::npos) << logged;
        EXPECT_NE(logged.find(k.reason), std::string::npos) << logged;
        EXPECT_TRUE(SaveManager::saveContainer.isFirstLaunch);
        EXPECT_EQ(SaveManager::saveContainer.customize.hoopsUnlocked, (std::vector<Hoop>{{0, true}}));

        // The file stays as it was, nothing is kept aside, and no save replaces it this session.
        EXPECT_FALSE(SaveManager::Save());
        EXPECT_EQ(fs::symlink_status(save).type(), before.type());
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Save.s"});
        if (k.injectedError) {
            ::chmod(save.c_str(), 0600);
            EXPECT_EQ(ReadFile(save), kOlderFile);
        }

        // The player is told in the window, in one line naming the file.
        const SaveNotice* notice = saveObject->GetComponent<SaveNotice>();
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(notice->text().find("will not be saved"), std::string::npos) << notice->text();
        EXPECT_NE(notice->text().find(save.string()), std::string::npos) << notice->text();
        EXPECT_EQ(notice->text().find('\n'), std::string::npos) << notice->text();
        world.reset();
    }
}

TEST_F(SaveManagerTest, TheSaveNoticeDrawsAllItsTextInsideTheCanvas) {
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    const std::string longPath = "/home/player/" + std::string(120, 'd') + "/Save.s";
    const SaveNotice notice(longPath + ": cannot be opened: Permission denied");
    engine::UiDrawList ui;
    ui.SetScreenSize({540.0f, 960.0f});
    notice.Draw(ui);

    // Every glyph but the spaces is a quad of the font's atlas, and a long path is shrunk to
    // the width instead of running off the screen.
    std::size_t glyphQuads = 0;
    for (const auto& batch : ui.batches()) {
        if (batch.texture == font->atlas()) glyphQuads += batch.indexCount / 6;
    }
    const std::size_t printable = std::count_if(notice.text().begin(), notice.text().end(),
                                                [](char c) { return c != ' '; });
    EXPECT_EQ(glyphQuads, printable);
    for (const auto& v : ui.vertices()) {
        EXPECT_GE(v.position.x, 0.0f);
        EXPECT_LE(v.position.x, ui.canvasSize().x);
    }
}

TEST_F(SaveManagerTest, TheSaveNoticeSpeaksThePlayersLanguage) {
    // The notice is made while the boot scene builds, before the language table is read; its
    // headline is taken at Start, and the English one stays when the table lacks the text.
    // Text ids are row numbers, the header being id 0: the rows between are fillers.
    std::string rowsBefore = "Key,English,German\n";
    for (int id = 1; id < TextIds::kSaveNotSaved; ++id) rowsBefore += "filler,A,B\n";
    const std::string table = rowsBefore + "save_not_saved,Not saved:,Nicht gespeichert:\n";
    for (const auto& [language, rows, headline] : {std::tuple{"German", table, "Nicht gespeichert: "},
                                                   std::tuple{"German", rowsBefore, "Progress will not be saved"}}) {
        SCOPED_TRACE(headline);
        engine::World w;
        w.CreateGameObject("Localization").AddComponent<SC_LanguageManager>(rows, "localization.csv", language);
        SaveNotice& notice = w.CreateGameObject("Save").AddComponent<SaveNotice>("Save.s: is a folder, not a file");
        w.Tick(1.0f / 60.0f);
        EXPECT_EQ(notice.text().rfind(headline, 0), 0u) << notice.text();
        EXPECT_NE(notice.text().find("Save.s: is a folder"), std::string::npos) << notice.text();
    }
}

TEST_F(SaveManagerTest, TheLeftoversOfASaveCutShortAreRemovedAtTheNextBoot) {
    Boot();
    SaveManager::saveContainer.progression.i_level = 7;
    ASSERT_TRUE(SaveManager::Save());
    // A kill between creating the temporary and renaming it leaves this behind.
    WriteFile(folder / "Save.s.k3Jx9Q", "<SaveContainer><progression><i_le");
    WriteFile(folder / "Save.s.corrupt-1", "kept from an earlier launch");
    WriteFile(folder / "Save.s.bak", "the player's own");

    logged.clear();
    Boot();
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Save.s", "Save.s.bak", "Save.s.corrupt-1"}));
    EXPECT_EQ(ReadFile(folder / "Save.s.corrupt-1"), "kept from an earlier launch");
    EXPECT_NE(logged.find((folder / "Save.s.k3Jx9Q").string()), std::string::npos) << logged;
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 7);
}

// A run that only looks (a screenshot, a level chosen on the command line) plays from the file
// but leaves the folder exactly as it found it: no write, no leftover removed, no damaged file
// moved aside; a chosen level is played without becoming the saved one.
TEST_F(SaveManagerTest, ARunThatKeepsTheFileLeavesTheFolderAsItWas) {
    Boot();
    SaveManager::saveContainer.progression.i_level = 7;
    ASSERT_TRUE(SaveManager::Save());
    WriteFile(folder / "Save.s.k3Jx9Q", "<SaveContainer><progression><i_le");
    const std::string saved = ReadFile(folder / "Save.s");
    const std::vector<std::string> entries = FolderEntries();

    const struct {
        SaveManager::RunOptions run;
        int level;
    } cases[] = {{{true, 0}, 7}, {{false, 3}, 3}, {{true, 12}, 12}};
    for (const auto& c : cases) {
        Boot(engine::FileSystem::Posix(), c.run);
        EXPECT_EQ(SaveManager::saveContainer.progression.i_level, c.level) << c.run.keepFile << " " << c.run.level;
        SaveManager::saveContainer.progression.i_level += 1;  // a won level
        EXPECT_FALSE(SaveManager::Save());
        EXPECT_EQ(ReadFile(folder / "Save.s"), saved);
        EXPECT_EQ(FolderEntries(), entries);
    }

    WriteFile(folder / "Save.s", "<SaveContainer><progression>");  // damaged
    Boot(engine::FileSystem::Posix(), {true, 0});
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 1) << "a new container";
    EXPECT_EQ(ReadFile(folder / "Save.s"), "<SaveContainer><progression>");
    EXPECT_EQ(FolderEntries(), entries);

    // The next ordinary run writes again.
    Boot();
    EXPECT_TRUE(SaveManager::Save());
}
