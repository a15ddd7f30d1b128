#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Math.h"
#include "engine/tween/TweenState.h"

namespace engine {

namespace {

double SanitizeDelta(float deltaTime) {
    return std::isfinite(deltaTime) && deltaTime > 0.0f ? static_cast<double>(deltaTime) : 0.0;
}

// More loops than this ending in one update only happen with absurd delta times; capping keeps the
// conversion to an integer defined.
constexpr double kMaxLoopsPerUpdate = 1e12;

// Keys a new state has room for in its curve ease, so that a curve set on a reused state is
// copied without allocating (the game's ease curves have two to four keys).
constexpr std::size_t kCurveKeysKept = 8;

// Calls a callback held in a tween's slot. The callback is moved out while it runs so that it can
// replace itself through its handle without destroying the closure that is executing.
void Invoke(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> callback = std::move(slot);
    slot = nullptr;
    callback();
    if (!slot) slot = std::move(callback);
}

}  // namespace

TweenManager::TweenManager() : self(std::make_shared<TweenManager* const>(this)) {}

TweenManager::~TweenManager() {
    // Handles must see the manager as gone before any captured state is destroyed, and a destructor
    // run from a callback's captures must find empty lists rather than half-destroyed ones.
    self.reset();
    auto activeTweens = std::move(active);
    auto joiningTweens = std::move(joining);
    auto spareStates = std::move(spare);
    active.clear();
    joining.clear();
    spare.clear();
}

std::unique_ptr<TweenState> TweenManager::MakeState() {
    auto state = std::make_unique<TweenState>();
    std::vector<Keyframe> keys;
    keys.reserve(kCurveKeysKept);
    state->easeCurve = AnimationCurve(std::move(keys));
    // Room among the spares for every state there is, so that ending tweens never grows that list
    // in the middle of play.
    if (++statesMade > spare.capacity()) spare.reserve(2 * statesMade);
    return state;
}

void TweenManager::Reserve(std::size_t count) {
    if (clearing) return;
    spare.reserve(count);
    while (statesMade < count) spare.push_back(MakeState());
    active.reserve(count);
    joining.reserve(count);
}

Tween TweenManager::Add(const void* target, TweenValue value, float duration) {
    std::unique_ptr<TweenState> state;
    if (spare.empty() || clearing) {
        state = MakeState();
    } else {
        state = std::move(spare.back());
        spare.pop_back();
    }
    state->id = TweenId{++lastId};
    state->target = target;
    state->value = std::move(value);
    state->duration = duration > 0.0f && std::isfinite(duration) ? duration : 0.0f;
    const TweenId id = state->id;
    joining.push_back(std::move(state));
    return Tween(self, id);
}

TweenState* TweenManager::Lookup(TweenId id) const {
    for (const auto* list : {&active, &joining}) {
        const auto at = std::lower_bound(list->begin(), list->end(), id.value,
                                         [](const auto& state, std::uint64_t v) { return state->id.value < v; });
        if (at != list->end() && (*at)->id == id) return at->get();
    }
    return nullptr;
}

TweenState* TweenManager::Find(TweenId id) const {
    TweenState* state = Lookup(id);
    return state && state->Alive() ? state : nullptr;
}

void TweenManager::FixEnds(TweenId id) {
    if (TweenState* state = Find(id)) state->endsFixed = true;
}

Tween TweenManager::ToRotation(const void* target, std::function<glm::quat()> getter,
                               std::function<void(glm::quat)> setter, const glm::vec3& endEuler, float duration) {
    return To<glm::quat>(target, std::move(getter), std::move(setter), Math::Euler(endEuler), duration);
}

Tween TweenManager::DelayedCall(const void* target, float delay, std::function<void()> callback) {
    Tween tween = Add(target, TweenValue{}, 0.0f);
    TweenState* state = Find(tween.Id());
    state->delay = delay > 0.0f && std::isfinite(delay) ? delay : 0.0f;
    state->onComplete = std::move(callback);
    return tween;
}

// Restores the walk's flags however the walk is left (a fault without a handler rethrows), so the
// manager stays usable.
struct TweenManager::WalkScope {
    TweenManager& manager;
    bool update;
    WalkScope(TweenManager& m, bool isUpdate) : manager(m), update(isUpdate) {
        if (update) manager.updating = true;
        ++manager.walkDepth;
    }
    ~WalkScope() {
        --manager.walkDepth;
        if (update) manager.updating = false;
        manager.Sweep();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
};

void TweenManager::Update(float scaledDeltaTime, float unscaledDeltaTime) {
    if (updating) return;

    WalkScope scope(*this, true);

    double scaled = SanitizeDelta(scaledDeltaTime);
    double unscaled = SanitizeDelta(unscaledDeltaTime);

    for (auto& state : joining) active.push_back(std::move(state));
    joining.clear();

    // Tweens created by callbacks go to `joining` and nothing is erased during the walk, so the
    // list and its elements stay put while the callbacks run.
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenState& tween = *active[i];
        if (!tween.Alive()) continue;
        Guarded(tween, [&] { Advance(tween, tween.useRealTime ? unscaled : scaled); });
    }
}

template <class F>
void TweenManager::Guarded(TweenState& tween, F&& step) {
    try {
        step();
    } catch (...) {
        tween.killed = true;
        if (!faultHandler) throw;
        faultHandler(tween.target, std::current_exception());
    }
}

void TweenManager::Begin(TweenState& tween) {
    tween.started = true;
    BeginValue(tween.value, tween.relative && !tween.endsFixed);
    Invoke(tween.onStart);
}

void TweenManager::Advance(TweenState& tween, double deltaTime) {
    if (!tween.started) {
        tween.delayElapsed += deltaTime;
        if (tween.delayElapsed < tween.delay) return;
        // The part of this update beyond the delay already counts as play time.
        deltaTime = tween.delayElapsed - tween.delay;
        Begin(tween);
        if (!tween.Alive()) return;
    }

    if (tween.duration <= 0.0f) {
        Finish(tween);
        return;
    }

    bool loopEnded = false;
    tween.loopElapsed += deltaTime;
    if (tween.loopElapsed >= tween.duration) {
        double ended = std::min(std::floor(tween.loopElapsed / tween.duration), kMaxLoopsPerUpdate);
        tween.loopElapsed = std::max(0.0, tween.loopElapsed - ended * tween.duration);
        tween.completedLoops += static_cast<std::int64_t>(ended);
        if (tween.loops >= 0 && tween.completedLoops >= std::max(tween.loops, 1)) {
            Finish(tween);
            return;
        }
        loopEnded = true;
    }

    float fraction = static_cast<float>(tween.loopElapsed / tween.duration);
    // Odd loops of a yoyo play backwards: the same eased path, walked from its end.
    if (tween.loopType == LoopType::Yoyo && tween.completedLoops % 2 == 1) fraction = 1.0f - fraction;
    ApplyValue(tween.value, tween.EasedFraction(fraction));
    if (!tween.Alive()) return;
    Invoke(tween.onUpdate);
    if (!tween.Alive()) return;
    if (loopEnded) Invoke(tween.onStepComplete);
}

void TweenManager::Finish(TweenState& tween) {
    if (!tween.Alive()) return;
    if (!tween.started) {
        Begin(tween);
        if (!tween.Alive()) return;
    }
    tween.done = true;

    // A yoyo ends at its start after an even number of loops. An endless one being completed ends
    // where its current loop is heading.
    bool endsAtStart = false;
    if (tween.loopType == LoopType::Yoyo) {
        std::int64_t lastLoop = tween.loops >= 0 ? std::max(tween.loops, 1) - 1 : tween.completedLoops;
        endsAtStart = lastLoop % 2 == 1;
    }
    ApplyValue(tween.value, tween.EasedFraction(endsAtStart ? 0.0f : 1.0f));
    if (tween.killed) return;
    Invoke(tween.onUpdate);
    if (tween.killed) return;
    Invoke(tween.onComplete);
}

void TweenManager::CompleteWhere(const std::function<bool(const TweenState&)>& match) {
    // Only tweens that exist now; those created by the on-complete callbacks run normally.
    std::vector<TweenState*> matches;
    for (auto* list : {&active, &joining}) {
        for (auto& state : *list) {
            if (state->Alive() && match(*state)) matches.push_back(state.get());
        }
    }
    WalkScope scope(*this, false);
    for (TweenState* state : matches) Guarded(*state, [&] { Finish(*state); });
}

void TweenManager::Complete(const void* target) {
    if (target == nullptr) return;
    CompleteWhere([target](const TweenState& state) { return state.target == target; });
}

void TweenManager::Complete(TweenId id) {
    CompleteWhere([id](const TweenState& state) { return state.id == id; });
}

void TweenManager::Kill(const void* target) {
    if (target == nullptr) return;
    // Tweens that are finishing right now are marked too, so a kill from their own on-update stops
    // their on-complete.
    for (auto* list : {&active, &joining}) {
        for (auto& state : *list) {
            if (state->target == target) state->killed = true;
        }
    }
    Sweep();
}

void TweenManager::Kill(TweenId id) {
    TweenState* state = Lookup(id);
    if (!state) return;
    state->killed = true;
    Sweep();
}

void TweenManager::KillAll() {
    for (auto* list : {&active, &joining}) {
        for (auto& state : *list) state->killed = true;
    }
    Sweep();
}

bool TweenManager::IsTweening(const void* target) const {
    if (target == nullptr) return false;
    for (const auto* list : {&active, &joining}) {
        for (const auto& state : *list) {
            if (state->Alive() && state->target == target) return true;
        }
    }
    return false;
}

bool TweenManager::IsActive(TweenId id) const { return Find(id) != nullptr; }

std::size_t TweenManager::count() const {
    std::size_t count = 0;
    for (const auto* list : {&active, &joining}) {
        count += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const auto& state) { return state->Alive(); }));
    }
    return count;
}

void TweenManager::Sweep() {
    if (walkDepth > 0) return;
    const std::size_t firstDropped = spare.size();
    for (auto* list : {&active, &joining}) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto& state = (*list)[i];
            if (state->Alive()) {
                if (kept != i) (*list)[kept] = std::move(state);
                ++kept;
            } else {
                spare.push_back(std::move(state));
            }
        }
        list->resize(kept);
    }
    // Dropped tweens' captures are let go only now that the lists are consistent again: their
    // destructors may call back into the manager (a nested sweep clears what it drops itself).
    const bool wasClearing = std::exchange(clearing, true);
    for (std::size_t i = firstDropped; i < spare.size(); ++i) {
        TweenState& state = *spare[i];
        AnimationCurve keptKeys = std::move(state.easeCurve);
        state = TweenState{};
        state.easeCurve = std::move(keptKeys);
    }
    clearing = wasClearing;
}

}  // namespace engine
