/*
 * Forwards calls on a tween handle to the manager that owns the tween. Each setter looks the state
 * up afresh by id, writes to it if the tween is still live, and returns a copy of the handle. Kill
 * and Complete pass the id on instead.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenState.h"

namespace engine {

// The lock fails as soon as the manager's destructor resets its shared pointer, before any
// captured state is destroyed.
TweenManager* Tween::Manager() const {
    auto locked = manager.lock();
    return locked ? *locked : nullptr;
}

TweenState* Tween::State() const {
    TweenManager* owner = Manager();
    return owner ? owner->Find(id) : nullptr;
}

bool Tween::IsActive() const { return State() != nullptr; }

Tween Tween::SetEase(Ease ease) const {
    if (TweenState* state = State()) {
        state->ease = ease;
        // The curve takes precedence while this flag is set, so the last SetEase call wins.
        state->easeByCurve = false;
    }
    return *this;
}

Tween Tween::SetEase(const AnimationCurve& curve) const {
    if (TweenState* state = State()) {
        state->easeCurve = curve;  // copied into the keys' storage the state keeps
        state->easeByCurve = true;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // An infinite delay would never elapse; it becomes 0, as do NaN and negative values.
    if (TweenState* state = State()) state->delay = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType loopType) const {
    if (TweenState* state = State()) {
        // For example, -5 becomes -1, 0 becomes 1 and 3 stays 3.
        state->loops = loops < 0 ? -1 : std::max(loops, 1);
        state->loopType = loopType;
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (TweenState* state = State()) state->relative = relative;
    return *this;
}

Tween Tween::SetUpdate(bool useRealTime) const {
    if (TweenState* state = State()) state->useRealTime = useRealTime;
    return *this;
}

Tween Tween::OnStart(std::function<void()> callback) const {
    if (TweenState* state = State()) state->onStart = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (TweenState* state = State()) state->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) const {
    if (TweenState* state = State()) state->onStepComplete = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (TweenState* state = State()) state->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill() const {
    // Goes by id because State() hides a finishing tween, whose on-complete can still be stopped
    // from its last on-update.
    if (TweenManager* owner = Manager()) owner->Kill(id);
}

void Tween::Complete() const {
    if (TweenManager* owner = Manager()) owner->Complete(id);
}

}  // namespace engine
