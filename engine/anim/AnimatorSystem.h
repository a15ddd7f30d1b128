#pragma once
// Advances the world's Animators and Animation components once a frame, after tweens and before
// LateUpdate (Animators on physics steps advance themselves in FixedUpdate), and unbinds the bones
// of Animators when those are destroyed, so nothing writes to freed transforms. It owns
// the world's PropertyRegistry, filled with the engine's built-in properties at construction;
// other areas add theirs to it.
//
// Animators and Animations add the system when they wake up, at any time: one added during a
// frame (an Animator first woken by a contact callback) joins from the world's next phase that
// walks the systems, so it still animates in that frame. Clip events reach their receivers
// through World::RunHook; a receiver that throws is switched off and the walk goes on.
#include <cstddef>
#include <vector>

#include "engine/anim/PropertyRegistry.h"
#include "engine/core/System.h"

namespace engine {

class Animation;
class Animator;
class World;

class AnimatorSystem : public System {
public:
    AnimatorSystem();

    // The world's animator system, added on first use.
    static AnimatorSystem& Of(World& world);

    PropertyRegistry& properties() { return registry; }
    const PropertyRegistry& properties() const { return registry; }

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(Animation& animation);
    void Remove(Animation& animation);
    std::size_t animatorCount() const;
    std::size_t AnimationCount() const;

    void UpdateAnimation(World& world) override;
    void ObjectDestroyed(World& world, GameObject& object) override;

private:
    template <class T>
    void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    void RemoveFrom(std::vector<T*>& list, T& item);

    PropertyRegistry registry;
    std::vector<Animator*> animators;    // null: removed while a walk was under way
    std::vector<Animation*> animations;  // the same
    int walking = 0;
};

}  // namespace engine
