// Choosing the installation's variant from the share table and the saved random number.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/save/SaveManager.h"

namespace {

using Mode = SC_AbTestingManager::testing_modes;

struct AbCase {
    const char* table;
    float random;
    Mode expected;
};

class AbTestingTest : public ::testing::TestWithParam<AbCase> {
protected:
    void SetUp() override {
        previousSink = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
        SC_AbTestingManager::testing_value = Mode::none;
    }
    void TearDown() override {
        engine::Log::SetSink(previousSink);
        SC_AbTestingManager::testing_value = Mode::none;
    }
    Mode Choose(const std::string& table, float random, std::optional<Mode> forced = std::nullopt) {
        engine::World world;
        SaveManager::saveContainer.ab_testing_class.f_ab_testing_value = random;
        world.CreateGameObject("AB").AddComponent<SC_AbTestingManager>(table, "ab_testing.csv", forced);
        SC_AbTestingManager::SetUpAbTesting();
        return SC_AbTestingManager::testing_value;
    }
    engine::Log::Sink previousSink;
};

TEST_P(AbTestingTest, BandsOfTheTable) {
    const AbCase& c = GetParam();
    EXPECT_EQ(Choose(c.table, c.random), c.expected) << c.table << " @ " << c.random;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AbTestingTest,
    ::testing::Values(AbCase{"normal,0.5\ndodge,0.5", 0.3f, Mode::normal},
                      AbCase{"normal,0.5\ndodge,0.5", 0.5f, Mode::dodge},  // a band's start belongs to it
                      AbCase{"normal,0.5\ndodge,0.5", 0.99f, Mode::dodge},
                      AbCase{"normal,0.5\ndodge,0.5", 1.0f, Mode::none},    // beyond the last band
                      AbCase{"normal,0.5\ndodge,0.5\n", 0.3f, Mode::none},  // a final line feed is an empty row
                      AbCase{"normal,0.3\ndodge,0.3", 0.7f, Mode::none},    // shares short of 1
                      AbCase{"normal,abc", 0.1f, Mode::none},               // not a number
                      AbCase{"normal", 0.1f, Mode::none},                   // no share column
                      AbCase{"Normal,1", 0.1f, Mode::none},                 // names match case and all
                      AbCase{"fulldunkhard,1,ignored", 0.1f, Mode::fulldunkhard},
                      AbCase{"dodge,0.5\r\nnormal,0.5", 0.2f, Mode::dodge},
                      // 0.01f + 0.04f is 0.049999997f in float, a hair more in double: the number on
                      // that edge starts the third band only when the running sum is a float.
                      AbCase{"normal,0.01\ndodge,0.04\nfulldunk,0.95", 0.049999997f, Mode::fulldunk},
                      AbCase{"normal,0.01\ndodge,0.04\nfulldunk,0.95", 0.049999994f, Mode::dodge}));

TEST_F(AbTestingTest, AForcedVariantWinsForThisRunOnly) {
    SaveManager::saveContainer.ab_testing_class.f_ab_testing_value = 0.1f;
    EXPECT_EQ(Choose("normal,1", 0.1f, Mode::fulldunk), Mode::fulldunk);
    EXPECT_FLOAT_EQ(SaveManager::saveContainer.ab_testing_class.f_ab_testing_value, 0.1f);
}

TEST_F(AbTestingTest, TheShippedTableGivesEveryPlayerARealVariant) {
    const engine::Assets assets(std::string(DD_SOURCE_DIR) + "/data");
    const std::string table = assets.ReadText("ab_testing.csv");
    for (float r = 0.0f; r < 1.0f; r += 0.01f) {
        EXPECT_NE(Choose(table, r), Mode::none) << "random number " << r;
    }
}

}  // namespace
