/*
 * Checks the table of haptic patterns, the recording double used in place of a device, and the
 * fallback without devices. The double's records are compared with PatternOf, so both must agree
 * on strength.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Haptics.h"
#include "engine/audio/RecordingHaptics.h"

using engine::HapticType;
using engine::PatternOf;

TEST(Haptics, PatternsRankByStrengthAndNoneIsEmpty) {
    EXPECT_EQ(PatternOf(HapticType::None).seconds, 0.0f);
    const HapticType impacts[] = {HapticType::Selection, HapticType::LightImpact, HapticType::MediumImpact,
                                  HapticType::HeavyImpact};
    for (std::size_t i = 1; i < std::size(impacts); ++i) {
        EXPECT_LT(PatternOf(impacts[i - 1]).intensity, PatternOf(impacts[i]).intensity) << i;
    }
    // None has zero seconds, so it must lie outside the values 0 to 6 covered here.
    for (int t = 0; t < 7; ++t) {
        const auto p = PatternOf(static_cast<HapticType>(t));
        EXPECT_GT(p.seconds, 0.0f) << t;
        EXPECT_LE(p.intensity, 1.0f) << t;
    }
    // A value outside the enum yields an empty pattern like None.
    EXPECT_EQ(PatternOf(static_cast<HapticType>(42)).seconds, 0.0f);
}

TEST(Haptics, RecordingDoubleKeepsTypesAndRumblesInOrder) {
    engine::RecordingHaptics haptics;
    haptics.Play(HapticType::Selection);
    haptics.Rumble(0.4f, 0.1f);
    haptics.Play(HapticType::HeavyImpact);
    EXPECT_EQ(haptics.types(), (std::vector<HapticType>{HapticType::Selection, HapticType::HeavyImpact}));
    ASSERT_EQ(haptics.records().size(), 3u);
    // A rumble is recorded without a type, which is why there are three records but only two
    // types.
    EXPECT_FALSE(haptics.records()[1].type.has_value());
    EXPECT_FLOAT_EQ(haptics.records()[1].intensity, 0.4f);
    EXPECT_FLOAT_EQ(haptics.records()[2].intensity, PatternOf(HapticType::HeavyImpact).intensity);
}

TEST(Haptics, WithoutDevicesNothingPlaysAndNothingFails) {
    auto none = engine::CreateHaptics(false);
    EXPECT_EQ(none->name(), "none");
    // These calls have no result to check; they only have to return without throwing.
    none->Play(HapticType::HeavyImpact);
    none->Rumble(1.0f, 0.5f);
}
