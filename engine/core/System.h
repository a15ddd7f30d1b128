#pragma once
// An engine service that the frame loop calls at fixed points (input, physics, tweens, animation,
// rendering). Systems are owned by the World and called in the order they were added.
namespace engine {

class World;
class GameObject;

class System {
public:
    virtual ~System() = default;
    // Before anything else in a frame: read devices, advance touch phases.
    virtual void BeginFrame(World&) {}
    // Inside each fixed step, after FixedUpdate and the sequences waiting for it.
    virtual void FixedStep(World&, float /*step*/) {}
    // After Update and the frame's sequences.
    virtual void UpdateTweens(World&) {}
    // After tweens, before LateUpdate.
    virtual void UpdateAnimation(World&) {}
    // After LateUpdate.
    virtual void Render(World&) {}
    // An object is being destroyed (its components' OnDestroy already ran).
    virtual void ObjectDestroyed(World&, GameObject&) {}
};

}  // namespace engine
