// The sequence tuning rules of the data check: each sequence time and time-scale curve a character
// can be given that would divide by zero or stop game time is named with its field; the shipped
// tuning file passes, and its reader takes exactly a character's fields.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/math/AnimationCurve.h"
#include "engine/platform/Assets.h"
#include "game/characters/Basketter.h"
#include "game/characters/SequenceTuning.h"
#include "tests/support/Files.h"
#include "tests/support/ShippedData.h"

namespace {

using engine::AnimationCurve;

TEST(SequenceTuning, EachTimeThatDividesByZeroAndEachCurveThatStopsTimeIsNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* field;
        std::function<void(Basketter&)> damage;
        const char* said;  // in what is wrong
    };
    const Case cases[] = {
        {"dunkTransitionTime", [](Basketter& b) { b.dunkTransitionTime = 0.0f; }, "jump time is 0: "},
        {"dunkWaitInputTransitionTime", [](Basketter& b) { b.dunkWaitInputTransitionTime = -4.0f; }, "is -4: "},
        {"trampoTransitionTime", [&](Basketter& b) { b.trampoTransitionTime = nan; }, "is nan: "},
        {"shootTransitionTime", [&](Basketter& b) { b.shootTransitionTime = inf; }, "is inf: "},
        {"diveTransitionTime", [](Basketter& b) { b.diveTransitionTime = -0.0f; }, "is -0: "},
        // Reaching 0 at a key is enough: the scale would sit at 0 there and never move on.
        {"slowMotionCurve",
         [](Basketter& b) {
             b.slowMotionCurve = AnimationCurve({{0, 1, 0, -2}, {0.5f, 0, -2, 2}, {1, 1, 2, 0}});
         },
         "falls to 0 at 0.5"},
        // Keys all at 1, the tangents dipping to -1 between them.
        {"slowMotionTrampoCurve",
         [](Basketter& b) {
             b.slowMotionTrampoCurve = AnimationCurve({{0, 1, 0, -8}, {1, 1, 8, 0}});
         },
         "falls to -1 at 0.5"},
        {"slowMotionShotCurve",
         [&](Basketter& b) {
             b.slowMotionShotCurve = AnimationCurve({{0, 1, 0, 0}, {1, nan, 0, 0}});
         },
         "has a key at 1 that is not a finite number"},
        {"slowMotionShotCurve",
         [&](Basketter& b) {
             b.slowMotionShotCurve = AnimationCurve({{0, 1, 0, nan}, {1, 1, 0, 0}});
         },
         "has a key at 0 that is not a finite number"},
        {"slowMotionCurve", [](Basketter& b) { b.slowMotionCurve = AnimationCurve(); }, "has no key"},
        // Held at its first key's value from 0 on: at 0 the jump never starts.
        {"slowMotionCurve", [](Basketter& b) { b.slowMotionCurve = AnimationCurve::Linear(0.3f, 0, 1, 1); },
         "falls to 0 at 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Basketter b;
        ASSERT_TRUE(SequenceTuning::Faults(b).empty()) << "the code's defaults are sound";
        c.damage(b);
        const auto faults = SequenceTuning::Faults(b);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].field, c.field);
        EXPECT_NE(faults[0].what.find(c.said), std::string::npos) << faults[0].what;
    }

    // What still passes: a crawl above 0, a dip that stays above it, a curve that goes below 0
    // only outside 0..1, a step between positive keys.
    const AnimationCurve sound[] = {
        AnimationCurve::Constant(0, 1, 0.001f),
        AnimationCurve({{0, 1, 0, -3.9f}, {1, 1, 3.9f, 0}}),  // lowest 0.025 at the middle
        AnimationCurve({{-1, -5, 6, 6}, {0, 1, 0, 0}, {1, 1, 0, -6}, {2, -5, -6, 0}}),
        AnimationCurve({{0, 1, 0, inf}, {1, 0.2f, 0, 0}}),
    };
    for (const AnimationCurve& curve : sound)
        EXPECT_EQ(SequenceTuning::TimeScaleCurveFault(curve, "the curve"), "") << curve.Minimum(0, 1);
}

TEST(SequenceTuning, TheShippedTuningPassesAndItsReaderTakesACharactersFields) {
    Basketter shipped;
    SequenceTuning::Read(test_support::ShippedData(), SequenceTuning::File, shipped);
    EXPECT_TRUE(SequenceTuning::Faults(shipped).empty());
    EXPECT_FLOAT_EQ(shipped.trampoTransitionTime, 1.4f) << "read from the file, not the code's default";
    EXPECT_NEAR(shipped.slowMotionCurve.Evaluate(0.5f), 0.35f, 1e-5f);

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("dd_sequence_tuning_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const engine::Assets assets(dir.string());
    const std::pair<const char*, const char*> broken[] = {
        {R"({"dunkTransitonTime": 1})", "/dunkTransitonTime: unknown field"},
        {R"({"slowMotionCurve": [[0, 1], [0, 0.5]]})", "/slowMotionCurve/1: keys must be in increasing time"},
        {R"({"shootTransitionTime": "fast"})", "/shootTransitionTime: wrong value type"},
    };
    for (const auto& [text, said] : broken) {
        testfiles::WriteFile(dir / "tuning.json", text);
        Basketter b;
        try {
            SequenceTuning::Read(assets, "tuning.json", b);
            ADD_FAILURE() << text << " was read";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("tuning.json: " + std::string(said)), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
