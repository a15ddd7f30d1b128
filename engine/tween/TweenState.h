#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenValue.h"

namespace engine {

// Everything the manager keeps about one tween: its settings (changed through Tween handles) and
// its progress. Owned by TweenManager, which clears and reuses the states of ended tweens;
// nothing else holds a pointer to one across frames.
struct TweenState {
    TweenId id;
    const void* target = nullptr;
    TweenValue value;  // empty for a delayed call, which only has callbacks

    // ---- settings. Delay and relative are read when the tween starts; the rest at every step.
    float duration = 0.0f;  // seconds of one loop
    float delay = 0.0f;     // seconds before the first loop, once (not per loop)
    Ease ease = DefaultEase;
    // Replaces ease when easeByCurve is set, read over 0..1. Its keys' storage outlives the tween
    // for the next one that takes this state.
    AnimationCurve easeCurve;
    bool easeByCurve = false;
    int loops = 1;  // negative: without end
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool endsFixed = false;    // both ends known at creation (From): relative cannot apply
    bool useRealTime = false;  // advance by unscaled time, so the tween runs while the game is paused

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;  // once per update in which one or more loops ended
    std::function<void()> onComplete;      // after the last loop; never for endless loops

    // ---- progress. Doubles so that endless loops do not lose their phase to float rounding.
    double delayElapsed = 0.0;
    double loopElapsed = 0.0;  // seconds into the current loop
    std::int64_t completedLoops = 0;
    bool started = false;  // delay over, start value read
    bool done = false;     // reached its end (or was completed); its callbacks may still be running
    bool killed = false;   // stopped early: no more setter calls, no onComplete

    bool Alive() const { return !done && !killed; }

    float EasedFraction(float fraction) const {
        return easeByCurve ? easeCurve.Evaluate(fraction) : EvaluateEase(ease, fraction);
    }
};

}  // namespace engine
