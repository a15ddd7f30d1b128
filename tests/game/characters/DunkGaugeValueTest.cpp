// Grading a stopped needle by a gauge's zones, and reading gauges from their files: a name that
// could not travel in the design event or zones in the wrong order are refused with the place.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Assets.h"
#include "game/characters/DunkGaugeValue.h"
#include "tests/support/Files.h"

namespace {

using State = Basketter::eEndState;
namespace fs = std::filesystem;

DunkGaugeValue Gauge(DunkZones fullFail, DunkZones fail, DunkZones ok) {
    DunkGaugeValue g;
    g.fullFailZone = fullFail;
    g.failZone = fail;
    g.okZone = ok;
    return g;
}

TEST(DunkGaugeGrade, EachZoneEdgeBelongsToTheBetterZoneAndARunOutWaitToTheWorstEnabledOne) {
    const DunkGaugeValue all = Gauge({true, 0.2f}, {true, 0.45f}, {true, 0.8f});
    const DunkGaugeValue noFullFail = Gauge({false, 0.2f}, {true, 0.45f}, {true, 0.8f});
    const DunkGaugeValue noFails = Gauge({false, 0.2f}, {false, 0.45f}, {true, 0.8f});
    const DunkGaugeValue wideOk = Gauge({true, 0.2f}, {true, 0.45f}, {true, 1.2f});
    struct Case {
        const DunkGaugeValue* gauge;
        float v;
        bool ranOut;
        State expected;
    };
    const Case cases[] = {
        {&all, 0.0f, false, State::FullFail},
        {&all, 0.1999f, false, State::FullFail},
        {&all, 0.2f, false, State::Fail},
        {&all, 0.2001f, false, State::Fail},
        {&all, 0.4499f, false, State::Fail},
        {&all, 0.45f, false, State::Normal},
        {&all, 0.7999f, false, State::Normal},
        {&all, 0.8f, false, State::Perfect},
        {&all, 1.0f, false, State::Perfect},
        // No tap: the worst enabled zone, wherever the needle is.
        {&all, 1.0f, true, State::FullFail},
        {&noFullFail, 0.1f, false, State::Fail},
        {&noFullFail, 1.0f, true, State::Fail},
        // Neither fail zone: a run-out wait is graded by the needle like a tap.
        {&noFails, 0.1f, true, State::Normal},
        {&noFails, 0.9f, true, State::Perfect},
        {&noFails, 0.0f, false, State::Normal},
        // A good zone reaching past the centre leaves no Perfect.
        {&wideOk, 1.0f, false, State::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.gauge->Grade(c.v, c.ranOut), c.expected)
            << "v " << c.v << (c.ranOut ? " ran out" : " tapped") << " gauge ok " << c.gauge->okZone.maxValue;
    }
    EXPECT_EQ(DunkGaugeValue::OutcomeWord(State::Normal), "good");
    EXPECT_EQ(DunkGaugeValue::OutcomeWord(State::FullFail), "fullfail");
}

struct GaugeFiles : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("dunkdash-gauges-" + std::to_string(::getpid()));
    engine::ComponentRegistry registry;

    void SetUp() override {
        fs::create_directories(root / "gauges");
        DunkGaugeValue::Register(registry);
    }
    void TearDown() override { fs::remove_all(root); }

    // The loader's one line for `text` saved as gauges/<file>, or "" when it loads.
    std::string Problem(const std::string& file, const std::string& text) {
        testfiles::WriteFile(root / "gauges" / file, text);
        engine::AssetLibrary library(registry, engine::Assets(root));
        try {
            library.Load<DunkGaugeValue>("gauges/" + file);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(GaugeFiles, AGoodFileGivesItsNameAndZones) {
    testfiles::WriteFile(root / "gauges" / "hard_2.json",
                         R"({"failZone": {"enabled": true, "maxValue": 0.5, "colour": [1, 0, 0]},
                             "okZone": {"enabled": true, "maxValue": 0.9}})");
    engine::AssetLibrary library(registry, engine::Assets(root));
    const auto gauge = library.Load<DunkGaugeValue>("gauges/hard_2.json");
    EXPECT_EQ(gauge->name, "hard_2");
    EXPECT_FALSE(gauge->fullFailZone.enabled);
    EXPECT_FLOAT_EQ(gauge->failZone.maxValue, 0.5f);
    EXPECT_EQ(gauge->failZone.colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(gauge->Grade(0.95f, false), State::Perfect);
}

TEST_F(GaugeFiles, ZonesOutOfOrderAndNamesThatAreNotPlainAreRefusedWithTheirPlace) {
    const std::string fullOverFail = Problem("a.json", R"({"fullFailZone": {"enabled": true, "maxValue": 0.5},
        "failZone": {"enabled": true, "maxValue": 0.3}, "okZone": {"enabled": true, "maxValue": 0.8}})");
    EXPECT_NE(fullOverFail.find("gauges/a.json: /fullFailZone/maxValue: zones out of order"), std::string::npos)
        << fullOverFail;
    // A disabled zone between them does not hide the pair that is out of order.
    const std::string failOverOk = Problem("b.json", R"({"fullFailZone": {"enabled": true, "maxValue": 0.9},
        "failZone": {"enabled": false, "maxValue": 0.3}, "okZone": {"enabled": true, "maxValue": 0.8}})");
    EXPECT_NE(failOverOk.find("/fullFailZone/maxValue: zones out of order"), std::string::npos) << failOverOk;
    // A disabled zone's threshold is not read.
    EXPECT_EQ(Problem("c.json", R"({"fullFailZone": {"enabled": false, "maxValue": 0.9},
        "okZone": {"enabled": true, "maxValue": 0.8}})"),
              "");
    const std::string badName = Problem("end-gauge.json", R"({})");
    EXPECT_NE(badName.find("end-gauge.json: the gauge's name \"end-gauge\""), std::string::npos) << badName;
    EXPECT_NE(Problem("c.json", R"({"okZone": {"enabled": true, "maxValu": 0.8}})").find("/okZone/maxValu"),
              std::string::npos);
}

}  // namespace
