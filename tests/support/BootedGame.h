#pragma once
// A fixture over the game booted headless from the shipped data, in a data folder of its own (named
// after the test suite, so suites running side by side never share one): Boot(language) boots it,
// and the shipped canvas's objects are reached by their paths under "Canvas".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameScenes.h"
#include "tests/support/LogCapture.h"

namespace test_support {

class BootedGame : public ::testing::Test {
protected:
    explicit BootedGame(std::uint32_t seed = 7) : world(seed) {}

    void SetUp() override {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        config.dataFolder = std::filesystem::temp_directory_path() /
                            ("dunkdash-" + suite + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(config.dataFolder);
        std::filesystem::create_directories(config.dataFolder);
        config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
        config.headless = true;
    }
    void TearDown() override { std::filesystem::remove_all(config.dataFolder); }

    // Boots the game with its texts in `language`; the caller ticks the frames it needs.
    void BootGameIn(const std::string& language) {
        config.languageOverride = language;
        ASSERT_TRUE(BootGame(world, config));
    }
    engine::GameObject& CanvasObject(const std::string& path) const {
        return world.Find("Canvas")->transform().Find(path)->gameObject();
    }

    LogCapture quiet;
    GameConfig config;
    engine::World world;
};

}  // namespace test_support
