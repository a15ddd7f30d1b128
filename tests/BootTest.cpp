// The game binary booted headless on an empty data folder, twice: what a player's first and
// second launch leave on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DataCopy.h"
#include "tests/support/Files.h"

namespace {

using testfiles::ReadFile;

namespace fs = std::filesystem;

int CountOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

struct BootTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dunkdash-boot-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The exit status; what the game printed on standard error is kept in `errors`.
    int Run(const std::string& extra = "", const fs::path& dataDir = {}) {
        const fs::path errFile = dir.string() + ".err";
        const std::string command = std::string(DD_BINARY) + " --headless --frames 120 --seed 7 --data-dir '" +
                                    (dataDir.empty() ? dir : dataDir).string() + "' " + extra + " 2>'" +
                                    errFile.string() + "'";
        const int status = std::system(command.c_str());
        errors = ReadFile(errFile);
        fs::remove(errFile);
        return WEXITSTATUS(status);
    }
    std::string errors;
};

TEST_F(BootTest, FirstLaunchIsRecordedOnceAndTheVariantStays) {
    ASSERT_EQ(Run(), 0);
    const std::string save = ReadFile(dir / "Save.s");
    EXPECT_EQ(save.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << save.substr(0, 80);
    EXPECT_NE(save.find("<SaveContainer"), std::string::npos);
    EXPECT_NE(save.find("<isFirstLaunch>false</isFirstLaunch>"), std::string::npos);

    const std::string first = ReadFile(dir / "analytics.jsonl");
    EXPECT_EQ(CountOf(first, "\"first_app_launch\""), 1) << first;
    const auto at = first.find("\"AbTesting:");
    ASSERT_NE(at, std::string::npos) << first;
    const std::string variantEvent = first.substr(at, first.find('"', at + 1) - at + 1);

    ASSERT_EQ(Run(), 0);
    const std::string both = ReadFile(dir / "analytics.jsonl");
    EXPECT_EQ(CountOf(both, "\"first_app_launch\""), 1) << both;
    EXPECT_EQ(CountOf(both, variantEvent), 2) << "the second launch changed the variant:\n" << both;
}

TEST_F(BootTest, ForcedVariantIsReportedWithoutTouchingTheSave) {
    ASSERT_EQ(Run(), 0);
    const std::string saved = ReadFile(dir / "Save.s");
    ASSERT_EQ(Run("--variant fulldunkhard"), 0);
    EXPECT_NE(ReadFile(dir / "analytics.jsonl").find("\"AbTesting:fulldunkhard\""), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "Save.s"), saved);
}

// A level chosen on the command line is played from the player's save, which stays byte for
// byte as it was, even on a first launch (which would otherwise write it at once).
TEST_F(BootTest, AChosenLevelLeavesTheSaveAsItWas) {
    ASSERT_EQ(Run("--level 4"), 0) << errors;
    EXPECT_FALSE(fs::exists(dir / "Save.s")) << "written on a first launch";
    ASSERT_EQ(Run(), 0) << errors;
    const std::string saved = ReadFile(dir / "Save.s");
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(Run("--level 12"), 0) << errors;
    EXPECT_EQ(ReadFile(dir / "Save.s"), saved);
}

// A level that breaks a rule is not skipped (that would shift every later level's template): the
// game names it in one line and stops before the save is read, whatever level the save is at.
TEST_F(BootTest, ABrokenLevelStopsTheGameWithOneLineNamingIt) {
    const fs::path data = test_support::CopyShippedData(dir / "data");
    const std::string level = test_support::FirstListedLevel(data);
    ASSERT_TRUE(test_support::RemoveObjectsNamed(data / level, "LevelWall"));
    EXPECT_EQ(Run("--assets '" + data.string() + "'", dir / "saves"), 1);
    EXPECT_EQ(CountOf(errors, "LevelWall"), 1) << errors;
    EXPECT_NE(errors.find((data / level).string() + ": \"LevelWall\": missing"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "saves" / "Save.s"));
}

TEST_F(BootTest, BadOptionsAndFoldersFailWithAReason) {
    struct Case {
        std::string options;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {"--variant nosuchmode", 1, "unknown variant \"nosuchmode\""},
        {"--lang Klingon", 1, "unknown language \"Klingon\""},
        {"--ads sometimes", 2, "--ads"},
        {"--no-such-option", 2, "--no-such-option"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.options), c.status) << c.options;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.options << ": " << errors;
    }
    EXPECT_FALSE(fs::exists(dir / "Save.s")) << "a refused start must not create a save";

    // A data folder that cannot exist: a regular file stands in its way.
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "x";
    EXPECT_EQ(Run("", dir / "blocker" / "data"), 1);
    EXPECT_NE(errors.find("blocker"), std::string::npos) << errors;
}

}  // namespace
