#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenValue.h"

namespace engine {

struct TweenState;

// Runs tweens: values driven from a start to an end over time through setter callbacks, with an
// ease, a delay, loops and callbacks. Knows nothing of scenes; whoever owns it calls Update once a
// frame with the frame's scaled and unscaled delta times.
//
// Each tween has a target key (usually the address of the object it animates) so that everything
// animating one object can be stopped in one call. A null target is allowed; Kill(nullptr) and the
// like then do nothing, so that a forgotten target never stops unrelated tweens.
//
// Timing rules:
//  - a tween created during Update joins on the next Update; one created between updates joins the
//    next one. Either way its first update advances it by that update's delta time;
//  - the start value is read from the getter when the delay ends, just before on-start;
//  - the last setter call of a tween that ends passes exactly its end value (exactly its start value
//    when a yoyo tween plays an even number of loops), then on-update, then on-complete;
//  - callbacks may create, kill or complete tweens, this one included: nothing is removed from the
//    lists while they are walked, and a killed tween gets no further calls.
// Main thread only. Handles (Tween) may outlive the manager; the manager may not be moved.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Told when a tween's setter or callback throws during Update or Complete. The tween is killed
    // first, so it is never called again, and the other tweens of that update still run. Without
    // a handler the exception leaves Update (the manager stays usable).
    using FaultHandler = std::function<void(const void* target, std::exception_ptr error)>;
    void SetFaultHandler(FaultHandler handler) { faultHandler = std::move(handler); }

    // Advances tweens on game time by scaledDeltaTime and tweens set to real time by
    // unscaledDeltaTime (seconds; negative values count as 0). Calls made from inside a callback
    // of this update are ignored.
    void Update(float scaledDeltaTime, float unscaledDeltaTime);

    // Makes ready the states of `count` tweens alive at once (made now, kept as spares), so that
    // play reaching that many takes no allocation.
    void Reserve(std::size_t count);

    // From the value the getter reads when the tween starts, to end.
    template <Tweenable T>
    Tween To(const void* target, std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        return Add(target,
                   TweenValue(std::in_place_type<TweenValueOf<T>>, std::move(getter), std::move(setter), end, end),
                   duration);
    }

    // From a fixed start to end; the start is first set when the tween starts, not now.
    template <Tweenable T>
    Tween FromTo(const void* target, std::type_identity_t<std::function<void(T)>> setter, T start, T end,
                 float duration) {
        return Add(target, TweenValue(std::in_place_type<TweenValueOf<T>>, nullptr, std::move(setter), start, end),
                   duration);
    }

    // From `from` back to the current value: reads the getter and sets `from` now, at creation.
    // Both ends are fixed by then, so SetRelative has no effect on it.
    template <Tweenable T>
    Tween From(const void* target, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T from, float duration) {
        T current = getter ? getter() : from;
        if (setter) setter(from);
        Tween tween = FromTo<T>(target, std::move(setter), from, current, duration);
        FixEnds(tween.Id());
        return tween;
    }

    // A rotation to the orientation of Euler angles (degrees, Math::Euler's order), slerped the
    // short way. Relative: end = start * Euler(endEuler). To spin past 180 degrees, tween the
    // Euler angles themselves as a glm::vec3 instead.
    Tween ToRotation(const void* target, std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                     const glm::vec3& endEuler, float duration);

    // Calls callback (as its on-complete) after delay seconds. Kill stops it like any tween.
    Tween DelayedCall(const void* target, float delay, std::function<void()> callback);

    // Stops tweens where they stand: no more setter calls and no on-complete.
    void Kill(const void* target);
    void Kill(TweenId id);
    void KillAll();

    // Jumps tweens to their end value (the end of the current direction for endless loops), calls
    // on-update and on-complete, and removes them. Tweens still in their delay start first.
    void Complete(const void* target);
    void Complete(TweenId id);

    bool IsTweening(const void* target) const;
    bool IsActive(TweenId id) const;
    // Tweens not yet finished or killed, those waiting to join or in their delay included.
    std::size_t count() const;

private:
    friend class Tween;

    Tween Add(const void* target, TweenValue value, float duration);
    // The state of a tween still in the lists, alive or not; Find gives only a live one.
    TweenState* Lookup(TweenId id) const;
    TweenState* Find(TweenId id) const;
    void FixEnds(TweenId id);

    void Advance(TweenState& tween, double deltaTime);
    void Begin(TweenState& tween);
    void Finish(TweenState& tween);
    struct WalkScope;
    // Runs `step` on one tween; an exception out of it kills that tween and goes to the handler.
    template <class F>
    void Guarded(TweenState& tween, F&& step);
    void CompleteWhere(const std::function<bool(const TweenState&)>& match);
    // Moves finished and killed tweens to the spare states, unless a walk of the lists is in
    // progress.
    void Sweep();

    // Handles watch this to know whether the manager still exists.
    std::shared_ptr<TweenManager* const> self;
    // Both in creation order, so in the order of their ids, every id of `joining` above those of
    // `active`: a tween is found by its id with a binary search.
    std::vector<std::unique_ptr<TweenState>> active;
    std::vector<std::unique_ptr<TweenState>> joining;  // created since the last update began
    // States of ended tweens, cleared, for the next tweens created: tweens made on events in the
    // middle of play (a coin's text) take no allocation of their own. All lists keep their capacity.
    std::vector<std::unique_ptr<TweenState>> spare;
    std::size_t statesMade = 0;
    std::unique_ptr<TweenState> MakeState();
    std::uint64_t lastId = 0;
    int walkDepth = 0;  // > 0 while the lists are being walked (Update, Complete)
    bool updating = false;
    bool clearing = false;  // spare states are being cleared: Add takes none of them meanwhile
    FaultHandler faultHandler;
};

}  // namespace engine
