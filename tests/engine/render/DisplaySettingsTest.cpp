// The window's display settings: the defaults follow the renderer the driver names, the file beside
// the save overrides what it gives, and a damaged file is one line naming it, with the defaults
// used whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DisplaySettings.h"
#include "tests/support/Files.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Puts small JSON files at a settings path and checks what comes back through Read, which returns
// the settings with a problem line, or through Load, which returns the settings and reports to the
// log. The fixture gives every test a folder named after it, cleared before and deleted after, so
// no test sees another's file. The table-driven tests reuse one path, so each case writes its text
// before reading. The tests of the driver-name defaults touch no file and do without the fixture.
struct DisplaySettingsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("dd_display_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from dir, so it has to be declared after it: members are initialised in declaration
    // order.
    fs::path file = dir / DisplaySettings::kFileName;
    // Neither the software nor the hardware defaults, so that a value taken from them shows.
    DisplaySettings defaults{.antialiasing = 2, .anisotropy = 4};

    void SetUp() override {
        // Clears what a run that died before TearDown left behind; a folder that does not exist is
        // no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST(DisplaySettingsDefaults, ASoftwareRasteriserDrawsWithoutSamplesOrFilteringAGraphicsCardWithBoth) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    // The names overlap on purpose: "LLVM 15.0.6" stands in both the llvmpipe and the Radeon
    // string, and "Mesa" in both a software and a hardware one, so neither word can decide. An
    // empty name counts as hardware and gets {4, 8}.
    for (const auto& c : cases) {
        EXPECT_EQ(DisplaySettings::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
        const DisplaySettings d = DisplaySettings::DefaultsFor(c.renderer);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(d, (c.software ? DisplaySettings{1, 1} : DisplaySettings{4, 8})) << c.renderer;
    }
}

TEST_F(DisplaySettingsTest, WithoutAFileTheDefaultsHoldAndNothingIsSaid) {
    const auto result = DisplaySettings::Read(file, defaults);
    EXPECT_EQ(result.settings, defaults);
    EXPECT_EQ(result.problem, "");
}

TEST_F(DisplaySettingsTest, WhatTheFileGivesOverridesTheDefaultsKeyByKey) {
    const struct {
        const char* text;
        DisplaySettings expected;
    } cases[] = {
        {R"({"antialiasing": 8, "anisotropy": 16})", {8, 16}},
        {R"({"antialiasing": 1})", {1, 4}},
        {R"({"anisotropy": 1})", {2, 1}},
        {R"({})", {2, 4}},
        {"{\n  \"anisotropy\": 2,\n  \"antialiasing\": 4\n}\n", {4, 2}},
    };
    // A key left out falls back to the fixture's 2 and 4: antialiasing 1 alone gives {1, 4},
    // anisotropy 1 alone gives {2, 1}.
    for (const auto& c : cases) {
        testfiles::WriteFile(file, c.text);
        const auto result = DisplaySettings::Read(file, defaults);
        EXPECT_EQ(result.problem, "") << c.text;
        EXPECT_EQ(result.settings, c.expected) << c.text;
    }
}

TEST_F(DisplaySettingsTest, ADamagedFileIsOneLineNamingItAndTheDefaultsAreUsedWhole) {
    const struct {
        const char* text;
        const char* said;  // a part of the line that says what is wrong
    } cases[] = {
        {"", "truncated JSON"},
        {R"({"antialiasing": 4,)", "truncated JSON"},
        {"antialiasing = 4", "syntax error"},
        {R"([4, 8])", "an object of settings is needed"},
        {R"({"antialiasing": 3})", "/antialiasing: 3 is not one of 1, 2, 4 or 8"},
        {R"({"antialiasing": 4, "anisotropy": 32})", "/anisotropy: 32 is not one of 1, 2, 4, 8 or 16"},
        {R"({"antialiasing": -4})", "-4 is not one of"},
        {R"({"antialiasing": 1e400})", "number too large"},
        {R"({"antialiasing": 99999999999999999999})", "/antialiasing"},
        {R"({"antialiasing": 4.5})", "/antialiasing: a number where a whole number is needed"},
        {R"({"antialiasing": "4"})", "/antialiasing: a string where a whole number is needed"},
        {R"({"antialiasing": true})", "a whole number is needed"},
        {R"({"antialiasing": 8, "msaa": 4})", "/msaa: unknown setting (antialiasing, anisotropy)"},
    };
    for (const auto& c : cases) {
        testfiles::WriteFile(file, c.text);
        const auto result = DisplaySettings::Read(file, defaults);
        // With antialiasing 4 and anisotropy 32 the first value is valid, yet the result must be
        // {2, 4} and not {4, 4}.
        EXPECT_EQ(result.settings, defaults) << c.text << ": a part of a damaged file is not taken";
        // Searching backwards from position 0 can match only at the start, so 0 means the line
        // begins with the path.
        EXPECT_EQ(result.problem.rfind(file.string() + ": ", 0), 0u) << result.problem;
        EXPECT_NE(result.problem.find(c.said), std::string::npos) << c.text << "\n" << result.problem;
        // Spells out the fixture's defaults, so changing those means changing this text too.
        EXPECT_NE(result.problem.find("drawing with the defaults (antialiasing 2, anisotropy 4)"), std::string::npos)
            << result.problem;
        EXPECT_EQ(result.problem.find('\n'), std::string::npos) << result.problem;
    }
}

TEST_F(DisplaySettingsTest, AFolderOrAHugeFileInItsPlaceIsSaidByItsPathAndNeverRead) {
    // Makes a folder at the settings file's own path.
    fs::create_directories(file);
    auto result = DisplaySettings::Read(file, defaults);
    EXPECT_EQ(result.settings, defaults);
    EXPECT_EQ(result.problem.rfind(file.string() + ": ", 0), 0u) << result.problem;
    // The empty folder has to go before a regular file can take its path.
    fs::remove(file);
    // The padding keeps this well-formed JSON with an allowed value, so only its size can get it
    // refused; had it been read, antialiasing would be 4 instead of 2.
    testfiles::WriteFile(file, "{\"antialiasing\": 4" + std::string(100 * 1024, ' ') + "}");
    result = DisplaySettings::Read(file, defaults);
    EXPECT_EQ(result.settings, defaults);
    EXPECT_EQ(result.problem.rfind(file.string() + ": ", 0), 0u) << result.problem;
}

TEST_F(DisplaySettingsTest, LoadWritesTheDamagedFilesLineToTheLogOnce) {
    std::vector<std::string> lines;
    // The sink holds a reference to lines and stores each message as its own string, since a view
    // need not outlive the call.
    Log::Sink previous = Log::SetSink([&](Log::Level, std::string_view message) { lines.emplace_back(message); });
    testfiles::WriteFile(file, R"({"antialiasing": 3})");
    EXPECT_EQ(DisplaySettings::Load(file, defaults), defaults);
    testfiles::WriteFile(file, R"({"antialiasing": 8})");
    EXPECT_EQ(DisplaySettings::Load(file, defaults), (DisplaySettings{8, 4}));
    // Put back before the ASSERT, which leaves the test on failure and would otherwise keep a sink
    // installed that refers to a destroyed vector.
    Log::SetSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u) << "a good file is read without a word";
    EXPECT_NE(lines[0].find(file.string() + ": /antialiasing: 3 is not one of"), std::string::npos) << lines[0];
}

}  // namespace
