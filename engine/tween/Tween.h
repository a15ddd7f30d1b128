#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenId.h"

namespace engine {

class TweenManager;
struct TweenState;

// A handle to one tween of a TweenManager, returned by its To/FromTo/... calls and meant to be
// chained and kept:
//     Tween t = tweens.To(this, getScale, setScale, 1.2f, 0.15f).SetEase(Ease::OutCubic).OnComplete(fn);
// It holds an id, not a pointer: once the tween has finished or been killed, or its manager is gone,
// every call is a no-op and IsActive() is false. Setters return a copy of the handle for chaining.
// SetDelay and SetRelative only matter before the tween starts (the update after its creation), so
// set them in the creating statement.
class Tween {
public:
    Tween() = default;  // names no tween

    TweenId Id() const { return id; }
    // True from creation until the tween completes or is killed (delays included).
    bool IsActive() const;

    Tween SetEase(Ease ease) const;
    // The curve replaces the ease; it is read over 0..1 and may leave that range.
    Tween SetEase(const AnimationCurve& curve) const;
    // Seconds before the first loop starts; the start value is read when it ends.
    Tween SetDelay(float seconds) const;
    // loops: how many times to play (0 counts as 1), negative for without end.
    Tween SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
    // The end value given at creation becomes an amount by which to move from the start.
    Tween SetRelative(bool relative = true) const;
    // true: advance by real (unscaled) time, so the tween runs while the time scale is 0.
    Tween SetUpdate(bool useRealTime) const;

    Tween OnStart(std::function<void()> callback) const;
    Tween OnUpdate(std::function<void()> callback) const;
    Tween OnStepComplete(std::function<void()> callback) const;
    Tween OnComplete(std::function<void()> callback) const;

    // Stops the tween where it stands, without its on-complete.
    void Kill() const;
    // Jumps to the end (see TweenManager::Complete) and calls its on-complete.
    void Complete() const;

private:
    friend class TweenManager;
    Tween(std::weak_ptr<TweenManager* const> manager, TweenId id) : manager(std::move(manager)), id(id) {}

    // The live state, or null when the tween or its manager is gone.
    TweenState* State() const;
    TweenManager* Manager() const;

    std::weak_ptr<TweenManager* const> manager;
    TweenId id;
};

}  // namespace engine
