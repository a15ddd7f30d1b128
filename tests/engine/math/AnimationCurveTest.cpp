#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

constexpr float kTol = 1e-5f;
using WrapMode = AnimationCurve::WrapMode;

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(empty.Evaluate(12.0f), 0.0f);

    AnimationCurve single({{2.0f, 7.5f, 3.0f, -3.0f}});
    single.postWrapMode = WrapMode::Loop;
    for (float t : {-10.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(single.Evaluate(t), 7.5f) << "t " << t;
}

TEST(AnimationCurve, HermiteSegmentsMatchReferenceValues) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time, expected;
    };
    const Case cases[] = {
        {"linear preset", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear preset, offset", AnimationCurve::Linear(1, 10, 3, 0), 2.5f, 2.5f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"ease in-out scaled", AnimationCurve::EaseInOut(2, 10, 6, 20), 3.0f, 11.5625f},
        {"constant", AnimationCurve::Constant(0, 1, 5), 0.3f, 5.0f},
        // A hump from tangents alone: h10 * m0 + h11 * m1 at the middle is 0.125 * 1 + 0.125 * 1.
        {"tangents, unit interval", AnimationCurve({{0, 0, 0, 1}, {1, 0, -1, 0}}), 0.5f, 0.25f},
        // Same slopes over an interval twice as long: the tangents scale with it, the hump doubles.
        {"tangents, interval 2", AnimationCurve({{0, 0, 0, 1}, {2, 0, -1, 0}}), 1.0f, 0.5f},
        // The right segment of three keys is chosen.
        {"three keys, second segment", AnimationCurve({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 0, 0, 0}}), 1.5f, 5.0f},
        {"three keys, on the middle key", AnimationCurve({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 0, 0, 0}}), 1.0f, 10.0f},
        // An infinite tangent holds the earlier key until the next one.
        {"stepped", AnimationCurve({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 3, 0, 0}}), 0.9f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, kTol) << c.name;
}

TEST(AnimationCurve, WrapModesBeforeAndAfterTheKeys) {
    // value = time - 1 between times 1 and 3; the offset start catches wraps measured from 0.
    struct Case {
        WrapMode pre, post;
        float time, expected;
    };
    const Case cases[] = {
        {WrapMode::Clamp, WrapMode::Clamp, -5.0f, 0.0f},
        {WrapMode::Clamp, WrapMode::Clamp, 5.0f, 2.0f},
        {WrapMode::Loop, WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::Loop, WrapMode::Loop, 6.0f, 1.0f},
        {WrapMode::Loop, WrapMode::Loop, 0.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 3.5f, 1.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 5.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::PingPong, 0.5f, 0.5f},
        // Each side follows its own mode.
        {WrapMode::Clamp, WrapMode::Loop, 0.5f, 0.0f},
        {WrapMode::Clamp, WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::PingPong, WrapMode::Clamp, 3.5f, 2.0f},
    };
    for (const Case& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 2);
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, kTol)
            << "time " << c.time << ", modes " << static_cast<int>(c.pre) << "/" << static_cast<int>(c.post);
    }
}

TEST(AnimationCurve, KeysStaySortedAndUniqueInTime) {
    AnimationCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {2, 99, 0, 0}, {1, 10, 0, 0}});
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve[1].time, 1.0f);
    EXPECT_EQ(curve[2].value, 20.0f);  // the first of the keys at time 2 is kept

    EXPECT_EQ(curve.AddKey(0.5f, 5.0f), 1);
    EXPECT_EQ(curve.AddKey(-1.0f, -10.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 123.0f), -1);
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 0.0f), -1);
    std::vector<float> times;
    for (const Keyframe& key : curve.Keys()) times.push_back(key.time);
    EXPECT_EQ(times, (std::vector<float>{-1, 0, 0.5f, 1, 2}));
    EXPECT_EQ(curve.Evaluate(0.5f), 5.0f);

    EXPECT_EQ(curve.MoveKey(0, {3, 30, 0, 0}), 4);
    EXPECT_EQ(curve.MoveKey(0, {1, 0, 0, 0}), -1);
    EXPECT_EQ(curve.Keys().back().value, 30.0f);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.Keys().front().time, 0.5f);
}

TEST(AnimationCurve, MinimumIsFoundBetweenTheKeysToo) {
    const float inf = std::numeric_limits<float>::infinity();
    // Two keys at 1 whose tangents pull the cubic down to 1 + 8 s^2 - 8 s: -1 at the middle.
    const AnimationCurve dip({{0, 1, 0, -8}, {1, 1, 8, 0}});
    struct Case {
        const char* name;
        AnimationCurve curve;
        float from, to, lowest, at;
    };
    const Case cases[] = {
        {"a dip between two keys at 1", dip, 0.0f, 1.0f, -1.0f, 0.5f},
        {"the dip cut by the range's end", dip, 0.0f, 0.25f, -0.5f, 0.25f},
        {"straight lines: the lowest key", AnimationCurve({{0, 1, 0, -0.65f}, {0.4f, 0.74f, -0.65f, 0}}), 0, 1, 0.74f,
         0.4f},
        {"held before and after the keys", AnimationCurve::Linear(0.2f, 3, 0.8f, 1), 0.0f, 1.0f, 1.0f, 0.8f},
        {"a step holds the earlier key up to the next", AnimationCurve({{0, 2, 0, inf}, {1, 0.5f, 0, 0}}), 0.0f, 0.99f,
         2.0f, 0.0f},
        {"an S with two turning points, lowest at the first", AnimationCurve({{0, 0, 0, -3}, {1, 0, -3, 0}}), 0.0f,
         1.0f, -0.2886751f, 0.2113249f},
    };
    for (const Case& c : cases) {
        float at = -1.0f;
        EXPECT_NEAR(c.curve.Minimum(c.from, c.to, &at), c.lowest, 1e-5f) << c.name;
        EXPECT_NEAR(at, c.at, 1e-4f) << c.name;
    }

    // Never above any value the curve takes, and as low as the densest sampling finds.
    const AnimationCurve curves[] = {
        dip, AnimationCurve({{0, 1, 0, 40}, {0.3f, 0.2f, -9, 25}, {0.31f, 0.9f, 3, -50}, {1, 0.5f, 2, 0}}),
        AnimationCurve({{-0.5f, 4, 0, -30}, {0.7f, 0.1f, 6, -6}, {1.5f, 2, 0, 0}})};
    for (const AnimationCurve& curve : curves) {
        const float lowest = curve.Minimum(0.0f, 1.0f);
        float sampled = inf;
        for (int i = 0; i <= 200000; ++i)
            sampled = std::min(sampled, curve.Evaluate(static_cast<float>(i) / 200000.0f));
        EXPECT_LE(lowest, sampled + 1e-6f);
        EXPECT_NEAR(lowest, sampled, 1e-4f);
    }

    // Past the keys a repeat is searched whole; a NaN value is not hidden by a lower one.
    AnimationCurve looped = dip;
    looped.postWrapMode = WrapMode::Loop;
    EXPECT_FLOAT_EQ(looped.Minimum(1.6f, 1.7f), -1.0f);
    EXPECT_TRUE(std::isnan(AnimationCurve({{0, 1, 0, 0}, {1, std::nanf(""), 0, 0}}).Minimum(0.0f, 1.0f)));
}

}  // namespace
}  // namespace engine
