#pragma once

namespace engine {

// Shapes of a tween's progress over its duration, named as the tuning data names them.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,  // overshoot: values leave 0..1
    InElastic,
    OutElastic,
    InOutElastic,  // overshoot: values leave 0..1
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when it is given no ease: the quadratic slow-down that tween libraries have made
// the expected default, so tuning written as "the default ease" keeps its look.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased fraction for a linear progress fraction. progress is clamped to 0..1, and the result is
// exactly 0 at 0 and exactly 1 at 1 for every ease (the exponential curves of the formulas only
// come within 2^-10 of their ends).
float EvaluateEase(Ease ease, float progress);

}  // namespace engine
