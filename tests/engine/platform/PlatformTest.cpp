#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/Assets.h"
#include "engine/platform/Platform.h"

using namespace engine;

TEST(Platform, LocalesMapToLanguageNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "French"},      {"pt_BR", "Portuguese"},         {"de", "German"},
        {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh_TW", "ChineseTraditional"}, {"en_US@euro", "English"},
        {"xx_YY", "Unknown"},           {"ES_es", "Spanish"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(Platform::LanguageFromLocale(locale), name) << locale;
}

TEST(Platform, DataFolderFollowsOverrideThenXdgThenHome) {
    EXPECT_EQ(Platform::ResolveDataFolder("/tmp/x"), std::filesystem::path("/tmp/x"));
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(Platform::ResolveDataFolder(""), std::filesystem::path("/srv/xdg/dunkdash"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Platform::ResolveDataFolder(""), std::filesystem::path("/home/player/.local/share/dunkdash"));
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST(Platform, OnlyWebLinksAreOpened) {
    EXPECT_FALSE(Platform::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Platform::OpenURL("--help"));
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
    EXPECT_THROW(assets.ReadText("/etc/hostname"), AssetError);
    std::filesystem::remove_all(root);
}
