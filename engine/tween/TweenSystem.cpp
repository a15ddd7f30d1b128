#include "engine/tween/TweenSystem.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The component a tween's target key names, if it is one of the world's: that component's fault.
Component* ComponentAt(World& world, const void* target) {
    if (!target) return nullptr;
    for (Component* c : world.FindObjectsOfType<Component>(true)) {
        if (c == target) return c;
    }
    return nullptr;
}

// The object a tween on an object or its transform names, for the log.
const GameObject* ObjectAt(World& world, const void* target) {
    if (!target) return nullptr;
    for (Component* c : world.FindObjectsOfType<Component>(true)) {
        if (&c->gameObject() == target || &c->transform() == target) return &c->gameObject();
    }
    return nullptr;
}

}  // namespace

TweenSystem::TweenSystem(World& world) {
    // A tween that throws is killed by the manager and is its target's fault: a component target
    // is switched off as for any hook, so the other tweens of the frame still run.
    tweens.SetFaultHandler([&world](const void* target, std::exception_ptr error) {
        if (Component* c = ComponentAt(world, target)) {
            world.Fault(*c, "a tween", std::move(error));
            return;
        }
        const GameObject* o = ObjectAt(world, target);
        Log::Error("A tween", o ? " of \"" + o->name + "\"" : std::string(), " failed: ", Log::Describe(error),
                   "; the tween is stopped");
    });
}

TweenManager& TweenSystem::Of(World& world) {
    if (auto* s = world.GetSystem<TweenSystem>()) return s->tweens;
    return world.AddSystem<TweenSystem>(world).tweens;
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
