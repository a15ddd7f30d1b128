#pragma once
// Advances the world's Animators once a frame, after tweens and before LateUpdate (those on
// physics steps advance themselves in FixedUpdate), and unbinds bones that are destroyed so no
// Animator writes to freed transforms.
//
// Animators add the system when they wake up. Add it yourself when building the world
// (AnimatorSystem::Of(world)) if Animators may first appear from inside another system's callback,
// since adding a system while the world walks its systems is not allowed.
#include <vector>

#include "engine/core/System.h"

namespace engine {

class Animator;
class World;

class AnimatorSystem : public System {
public:
    // The world's animator system, added on first use.
    static AnimatorSystem& Of(World& world);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t AnimatorCount() const;

    void UpdateAnimation(World& world) override;
    void ObjectDestroyed(World& world, GameObject& object) override;

private:
    std::vector<Animator*> animators;  // null: removed while a walk was under way
    int walking = 0;
};

}  // namespace engine
