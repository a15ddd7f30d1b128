// The posing's shortcuts of Math::Slerp, its sampling of rotation keys through prepared spans and
// of flat property channels without their curves: each must give the very bits of the plain
// computation, or replays and saved poses would drift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseMath.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult Matches(const glm::quat& fast, const glm::quat& plain) {
    if (SameBits(fast, plain)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << fast.w << ", " << fast.x << ", " << fast.y << ", " << fast.z
                                         << ") against Math::Slerp's (" << plain.w << ", " << plain.x << ", " << plain.y
                                         << ", " << plain.z << ")";
}

// Pairs glm treats each of its ways: equal, a hair apart (its straight interpolation), the long
// way round (negated), exactly opposite, near a half turn, unnormalised, zero and NaN, signed
// zeros (whose sign the weight of `from` decides even where that weight is 0); then many random
// ones.
std::vector<std::pair<glm::quat, glm::quat>> Pairs() {
    const glm::quat a = Math::Euler(20.0f, -35.0f, 10.0f);
    std::vector<std::pair<glm::quat, glm::quat>> pairs = {
        {Math::Identity, Math::Identity},
        {a, a},
        {a, Math::Euler(20.0f, -35.0f, 10.001f)},
        {a, -Math::Euler(60.0f, 10.0f, 0.0f)},
        {a, -a},
        {Math::Identity, Math::Euler(179.9f, 0.0f, 0.0f)},
        {Math::Identity, Math::Euler(0.0f, 90.0f, 0.0f)},
        {glm::quat(2.0f, 0.0f, 0.0f, 0.0f), glm::quat(0.0f, 0.0f, 3.0f, 0.0f)},
        {glm::quat(0.0f, 0.0f, 0.0f, 0.0f), a},
        {glm::quat(kNaN, 0.0f, 0.0f, 0.0f), a},
        {Math::Identity, glm::quat(0.6f, -0.0f, 0.8f, 0.0f)},
        {glm::quat(0.6f, -0.0f, 0.0f, -0.8f), glm::quat(0.8f, -0.0f, -0.0f, -0.6f)},
    };
    std::mt19937 random(13);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f), component(-1.0f, 1.0f);
    for (int i = 0; i < 4000; ++i) {
        const glm::quat from = Math::Euler(angle(random), angle(random), angle(random));
        // Near neighbours, as a clip's keys are, and pairs anywhere.
        const glm::quat to = i % 2 ? Math::Euler(angle(random), angle(random), angle(random))
                                   : glm::normalize(from *
                                                    Math::Euler(angle(random) / 20.0f, angle(random) / 20.0f, 0.0f));
        pairs.emplace_back(from, to);
        pairs.emplace_back(glm::quat(component(random), component(random), component(random), component(random)), to);
    }
    return pairs;
}

}  // namespace

TEST(PoseMath, ShortcutsGiveMathSlerpsBitsForEveryPairAndFraction) {
    const float fractions[] = {0.0f, 1.0f, 0.5f, 0.25f, 1e-7f, 0.99999994f, 1.5f, -0.5f, kNaN};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    for (const auto& [from, to] : Pairs()) {
        const SlerpSpan span = MakeSlerpSpan(from, to);
        EXPECT_TRUE(Matches(SlerpWhole(from, to), Math::Slerp(from, to, 1.0f)));
        for (float t : fractions) {
            EXPECT_TRUE(Matches(SlerpAcross(span, t), Math::Slerp(from, to, t))) << "across, t " << t;
            EXPECT_TRUE(Matches(BlendRotation(from, to, t), Math::Slerp(from, to, t))) << "blend, t " << t;
        }
        const float t = fraction(random);
        EXPECT_TRUE(Matches(SlerpAcross(span, t), Math::Slerp(from, to, t))) << "across, t " << t;
    }
}

TEST(PoseMath, PreparedCurvesSampleAsTheirKeysDoAndFollowKeysChangedLater) {
    BoneCurve curve;
    curve.rotation = {{0.0f, Math::Euler(0.0f, 0.0f, 0.0f)},
                      {0.3f, Math::Euler(35.0f, 0.0f, -10.0f)},
                      {0.3f, Math::Euler(40.0f, 0.0f, -10.0f)},  // two keys at one time: a jump
                      {0.6f, -Math::Euler(-40.0f, 5.0f, -10.0f)},
                      {0.9f, Math::Euler(-40.0f, 5.0f, -10.0f)}};
    curve.PrepareSpans();
    const float times[] = {-1.0f, 0.0f, 0.1f, 0.3f, 0.31f, 0.45f, 0.6f, 0.75f, 0.9f, 2.0f};
    for (float t : times) {
        EXPECT_TRUE(Matches(SampleRotation(curve, t), SampleRotation(curve.rotation, t))) << "time " << t;
    }
    // A NaN playhead (an infinite speed on a paused frame) samples the last pair, as NaN, and reads
    // no key past the end.
    EXPECT_TRUE(std::isnan(SampleRotation(curve, kNaN).w));
    EXPECT_TRUE(std::isnan(SampleRotation(curve.rotation, kNaN).w));
    BoneCurve single;
    single.rotation = {{0.2f, Math::Euler(10.0f, 0.0f, 0.0f)}};
    single.PrepareSpans();
    EXPECT_TRUE(Matches(SampleRotation(single, kNaN), single.rotation[0].value));
    PositionKey only{0.2f, glm::vec3(1.0f, 2.0f, 3.0f)};
    EXPECT_EQ(SamplePosition({only}, kNaN), only.value);

    // Spans made before the keys changed must not answer for the new keys.
    curve.rotation[2].value = Math::Euler(0.0f, 80.0f, 0.0f);
    EXPECT_TRUE(Matches(SampleRotation(curve, 0.45f), SampleRotation(curve.rotation, 0.45f)));
    curve.rotation.pop_back();
    EXPECT_TRUE(Matches(SampleRotation(curve, 0.7f), SampleRotation(curve.rotation, 0.7f)));
}

TEST(PoseMath, TheBlendMemoAnswersOnlyForTheSameBits) {
    const glm::quat a = Math::Euler(10.0f, 20.0f, 0.0f), b = Math::Euler(-30.0f, 5.0f, 40.0f);
    const glm::quat turned = -b;  // the same rotation in other bits: glm blends it another way round
    struct Call {
        glm::quat from, to;
        float t;
    };
    const Call calls[] = {
        {a, b, 1.0f}, {a, b, 1.0f}, {a, b, 0.5f}, {a, b, 0.5f},  {b, b, 0.5f}, {b, a, 0.5f},  {a, turned, 0.5f},
        {a, b, 0.5f}, {a, b, kNaN}, {a, b, kNaN}, {a, b, -0.0f}, {a, b, 0.0f}, {a, b, 0.25f},
    };
    RotationBlendMemo memo;
    for (const Call& c : calls) {
        EXPECT_TRUE(Matches(memo.Blend(c.from, c.to, c.t), BlendRotation(c.from, c.to, c.t))) << "t " << c.t;
    }
}

TEST(PoseMath, FlatZeroChannelsSampleAsTheirCurvesEvaluate) {
    // Each channel against its own Evaluate, at its keys, between them, outside them and at NaN.
    const std::vector<std::vector<Keyframe>> channels = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 0.0f}},                                // a still axis of a spin
        {{0.0f, 0.0f, -0.0f, -0.0f}, {0.7f, 0.0f, -0.0f, 0.0f}, {1.3f, 0.0f, 0.0f, -0.0f}},  // signed flat slopes
        {{0.4f, 0.0f, 0.0f, 0.0f}},                                                          // one key
        {{0.0f, -0.0f, 0.0f, 0.0f}, {1.0f, -0.0f, 0.0f, 0.0f}},                              // -0 is not +0
        {{0.0f, 0.0f, 0.0f, 1e-30f}, {1.0f, 0.0f, 0.0f, 0.0f}},                              // a slope, however small
        {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.5f, 2.0f, 0.0f, 0.0f}},      // flat, then not
    };
    for (std::size_t i = 0; i < channels.size(); ++i) {
        for (const auto wrap : {AnimationCurve::WrapMode::Clamp, AnimationCurve::WrapMode::Loop}) {
            PropertyTrack track;
            AnimationCurve curve(channels[i]);
            curve.preWrapMode = curve.postWrapMode = wrap;
            track.channels = {curve};
            std::vector<float> times = {-0.5f, 2.5f, 1e-7f, kNaN};
            for (const Keyframe& k : channels[i]) times.push_back(k.time);
            for (int step = 0; step <= 997; ++step) times.push_back(2.0f * static_cast<float>(step) / 997.0f);
            for (float t : times) {
                const float sampled = track.Sample(t).x, evaluated = curve.Evaluate(t);
                EXPECT_EQ(std::memcmp(&sampled, &evaluated, sizeof sampled), 0)
                    << "channel " << i << " at " << t << ": " << sampled << " against " << evaluated;
            }
        }
    }
}
