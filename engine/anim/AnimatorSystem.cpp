#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace engine {

AnimatorSystem& AnimatorSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AnimatorSystem>()) return *s;
    return world.AddSystem<AnimatorSystem>();
}

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end()) animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    auto it = std::find(animators.begin(), animators.end(), &animator);
    if (it == animators.end()) return;
    if (walking > 0) {
        *it = nullptr;  // compacted when the walk ends
    } else {
        animators.erase(it);
    }
}

std::size_t AnimatorSystem::AnimatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators.begin(), animators.end(), [](auto* a) { return a; }));
}

void AnimatorSystem::UpdateAnimation(World& world) {
    const Time& time = world.time();
    ++walking;
    // Animators created by an event handler during the walk are appended and wait for the next frame.
    const std::size_t count = animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = animators[i];
        if (!a || a->IsDestroyed() || !a->isActiveAndEnabled()) continue;
        switch (a->updateMode) {
            case Animator::UpdateMode::Normal: a->Advance(time.frameDeltaTime); break;
            case Animator::UpdateMode::UnscaledTime: a->Advance(time.unscaledDeltaTime); break;
            case Animator::UpdateMode::AnimatePhysics: break;  // advanced in its FixedUpdate
        }
    }
    if (--walking == 0) std::erase(animators, nullptr);
}

void AnimatorSystem::ObjectDestroyed(World&, GameObject& object) {
    for (Animator* a : animators) {
        if (a) a->ForgetObject(object);
    }
}

}  // namespace engine
