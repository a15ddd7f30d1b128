#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace engine {

namespace {

template <class T>
std::size_t CountLive(const std::vector<T*>& list) {
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](T* t) { return t != nullptr; }));
}

}  // namespace

AnimatorSystem::AnimatorSystem() { registry.RegisterBuiltIns(); }

AnimatorSystem& AnimatorSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AnimatorSystem>()) return *s;
    return world.AddSystem<AnimatorSystem>();
}

template <class T>
void AnimatorSystem::AddTo(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void AnimatorSystem::RemoveFrom(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    if (walking > 0) {
        *it = nullptr;  // compacted when the walk ends
    } else {
        list.erase(it);
    }
}

void AnimatorSystem::Add(Animator& animator) { AddTo(animators, animator); }
void AnimatorSystem::Remove(Animator& animator) { RemoveFrom(animators, animator); }
void AnimatorSystem::Add(Animation& animation) { AddTo(animations, animation); }
void AnimatorSystem::Remove(Animation& animation) { RemoveFrom(animations, animation); }
std::size_t AnimatorSystem::animatorCount() const { return CountLive(animators); }
std::size_t AnimatorSystem::AnimationCount() const { return CountLive(animations); }

void AnimatorSystem::UpdateAnimation(World& world) {
    const Time& time = world.time();
    // Each Advance goes through RunHook (a property writer that throws switches that one component
    // off), and the walk ends however it is left: the lists must not stay in their walking state
    // for good, or no Remove would erase from them again.
    struct WalkScope {
        AnimatorSystem& system;
        explicit WalkScope(AnimatorSystem& s) : system(s) { ++system.walking; }
        ~WalkScope() {
            if (--system.walking == 0) {
                std::erase(system.animators, nullptr);
                std::erase(system.animations, nullptr);
            }
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
    } scope(*this);
    // Those created by an event handler during the walk are appended and wait for the next frame.
    const std::size_t animatorCount = animators.size();
    for (std::size_t i = 0; i < animatorCount; ++i) {
        Animator* a = animators[i];
        if (!a || a->isDestroyed() || !a->isActiveAndEnabled()) continue;
        if (a->updateMode == Animator::UpdateMode::AnimatePhysics) continue;  // advanced in its FixedUpdate
        const float delta = a->updateMode == Animator::UpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                                : time.frameDeltaTime;
        world.RunHook(*a, "its animation", [&] { a->Advance(delta); });
    }
    const std::size_t animationCount = animations.size();
    for (std::size_t i = 0; i < animationCount; ++i) {
        Animation* a = animations[i];
        if (!a || a->isDestroyed() || !a->isActiveAndEnabled()) continue;
        const float delta = a->updateMode == Animation::UpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                                 : time.frameDeltaTime;
        world.RunHook(*a, "its animation", [&] { a->Advance(delta); });
    }
}

void AnimatorSystem::ObjectDestroyed(World&, GameObject& object) {
    for (Animator* a : animators) {
        if (a) a->ForgetObject(object);
    }
}

}  // namespace engine
