/*
 * Checks EvaluateEase in two ways: the ends of the curves exactly, and chosen points in between
 * against reference values. The first test walks a list of eases and also feeds progress outside 0
 * to 1. The second compares within a small tolerance.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The end check sees just the eases listed here, so a new one has to be added by hand.
const Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryEaseStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease ease : kAllEases) {
        // Compared exactly, not within a tolerance, so that an ease whose formula only comes close
        // to 0 or 1 is caught.
        EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f) << static_cast<int>(ease);
        // Progress outside 0..1 is clamped, never extrapolated.
        EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(EvaluateEase(ease, 1.5f), 1.0f) << static_cast<int>(ease);
    }
}

TEST(Ease, ReferenceValues) {
    struct Case {
        Ease ease;
        float progress, expected;
    };
    // The Out curves mirror the In curves: out(t) = 1 - in(1 - t). So OutBounce at 0.5 is 0.765625
    // and InBounce is 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InSine, 0.5f, 0.2928932f},  // 1 - cos(45 degrees)
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start first
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.progress), c.expected, 2e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.progress;
    }
}

}  // namespace
}  // namespace engine
