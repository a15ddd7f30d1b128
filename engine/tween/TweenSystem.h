#pragma once
// Runs a world's tweens once a frame, after Update and the sequences, and kills the tweens of an
// object (and of its components) when it is destroyed, so no setter ever reaches freed memory.
// A tween whose setter or callback throws is stopped; when its target is a component, that
// component is switched off as World::RunHook does, with one error line. The other tweens of the
// frame run on.
#include "engine/core/System.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class World;

class TweenSystem : public System {
public:
    explicit TweenSystem(World& world);

    TweenManager tweens;

    // The world's tween system, added on first use.
    static TweenManager& Of(World& world);

    void UpdateTweens(World& world) override;
    void ObjectDestroyed(World& world, GameObject& object) override;
};

}  // namespace engine
