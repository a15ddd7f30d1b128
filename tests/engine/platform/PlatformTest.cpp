/*
 * Checks how the game deals with its surroundings: locale names, the data folder, links handed to
 * the browser, asset files and the folder of the running binary. The tests work on the real
 * environment and file system, with a shell script in place of the browser opener. Those that
 * change HOME, PATH or XDG_DATA_HOME alter them for the whole process and set the earlier values
 * again, so they must not overlap with other code that reads the environment.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/Assets.h"
#include "engine/platform/Platform.h"

using namespace engine;

TEST(Platform, LocalesMapToLanguageNames) {
    // Encoding, modifier and letter case make no difference, and a bare language code is enough.
    // Only for Chinese do these rows show the region changing the answer.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "French"},
        {"pt_BR", "Portuguese"},
        {"de", "German"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"en_US@euro", "English"},
        {"xx_YY", "Unknown"},
        {"ES_es", "Spanish"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(Platform::LanguageFromLocale(locale), name) << locale;
}

TEST(Platform, DataFolderFollowsOverrideThenXdgThenHome) {
    // An override is used exactly as given, while the two fallbacks have the game's own folder
    // name appended.
    EXPECT_EQ(Platform::ResolveDataFolder("/srv/games/dd"), std::filesystem::path("/srv/games/dd"));
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv; later
    // it is only tested for null.
    const std::string saved = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(Platform::ResolveDataFolder(""), std::filesystem::path("/srv/xdg/dunkdash"));
    // As long as this variable is set it wins, so it has to go before HOME can be tested.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Platform::ResolveDataFolder(""), std::filesystem::path("/home/player/.local/share/dunkdash"));
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST(Platform, OnlyWebLinksAreOpenedWholeAsOneArgumentWithoutWaitingForTheBrowser) {
    EXPECT_FALSE(Platform::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Platform::OpenURL("--help"));

    // A stand-in opener first on PATH: it writes down its arguments, then stays open the way
    // xdg-open does while the browser it started runs, until the test lets it go (or, should the
    // game wait for it, gives up after three seconds and says it finished).
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("dunkdash-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string d = dir.string();
    // The arguments go to a temporary name and are then moved, so the test never reads a
    // half-written file. Sixty rounds of 0.05 seconds give the three-second limit.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\n"
                                    << "printf '%s\\n' \"$#\" \"$1\" > '" << d << "/args.tmp'\n"
                                    << "mv '" << d << "/args.tmp' '" << d << "/args'\n"
                                    << "i=0\n"
                                    << "while [ ! -e '" << d << "/release' ] && [ $i -lt 60 ]; do\n"
                                    << "  sleep 0.05; i=$((i+1))\n"
                                    << "done\n"
                                    << "touch '" << d << "/finished'\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (d + ":" + savedPath).c_str(), 1);

    // A shell would split this at the space and the semicolon and run the part in $( ).
    const std::string url = "https://example.com/a b?c=1;rm -rf x&d=$(id)";
    EXPECT_TRUE(Platform::OpenURL(url));
    EXPECT_FALSE(fs::exists(dir / "finished")) << "the game waited for the browser to close";
    setenv("PATH", savedPath.c_str(), 1);
    // Waits up to 500 times 10 ms, five seconds, since the opener runs on its own after OpenURL
    // has returned.
    for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args");
    std::string count, first;
    std::getline(in, count);
    std::getline(in, first);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(first, url) << "no shell may split or expand the link";
    std::ofstream(dir / "release") << "";
    // The script must be done before its folder is removed, or it could still be writing there.
    for (int i = 0; i < 500 && !fs::exists(dir / "finished"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fs::remove_all(dir);
}

TEST(Assets, ReadsFilesAndNamesTheOnesThatFail) {
    const auto root = std::filesystem::temp_directory_path() / "dunkdash-assets-test";
    std::filesystem::create_directories(root / "sub");
    std::ofstream(root / "sub" / "table.csv") << "a,b\n1,2\n";
    Assets assets(root);
    EXPECT_EQ(assets.ReadText("sub/table.csv"), "a,b\n1,2\n");
    EXPECT_TRUE(assets.Exists("sub/table.csv"));
    EXPECT_FALSE(assets.Exists("../etc/passwd"));
    try {
        assets.ReadText("sub/missing.csv");
        FAIL() << "no error for a missing file";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.csv: missing"), std::string::npos) << e.what();
    }
    EXPECT_THROW(assets.ReadText("../outside.txt"), AssetError);
    // Joining an absolute path to the root with std::filesystem would discard the root, so such
    // names have to be refused outright.
    EXPECT_THROW(assets.ReadText("/etc/hostname"), AssetError);
    std::filesystem::remove_all(root);
}

TEST(Platform, TheExecutableFolderHoldsTheRunningBinaryAndTheDataRootIsFoundFromIt) {
    const std::filesystem::path folder = Platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "test_engine_platform")) << folder;

    EXPECT_EQ(Assets::FindRoot("/some/where"), std::filesystem::path("/some/where"));
    // Whether a data folder lies beside the binary depends on the build layout, so the test works
    // out which of the two answers to expect.
    const bool besideBinary = std::filesystem::is_directory(folder / "data");
    EXPECT_EQ(Assets::FindRoot(""), besideBinary ? folder / "data" : std::filesystem::path("data"));
}
