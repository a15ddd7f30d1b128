#include "engine/tween/TweenSystem.h"

#include "engine/core/World.h"

namespace engine {

TweenManager& TweenSystem::Of(World& world) {
    if (auto* s = world.GetSystem<TweenSystem>()) return s->tweens;
    return world.AddSystem<TweenSystem>().tweens;
}

void TweenSystem::UpdateTweens(World& world) {
    tweens.Update(world.time().frameDeltaTime, world.time().unscaledDeltaTime);
}

void TweenSystem::ObjectDestroyed(World&, GameObject& object) {
    tweens.Kill(&object);
    tweens.Kill(&object.transform());
    for (const auto& c : object.components()) tweens.Kill(c.get());
}

}  // namespace engine
