/*
 * Passes a joint's lifecycle events on to the PhysicsWorld that keeps its record. OnEnable must
 * come first: the Add it calls sets `physics`, and while that is null the other calls do nothing.
 */
#include "engine/physics/Joints.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Joint::body() const { return gameObject().GetComponent<Rigidbody>(); }

void Joint::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }

void Joint::Start() {
    if (physics && isActiveAndEnabled()) physics->CaptureFrames(*this);
}

void Joint::OnDisable() {
    if (physics) physics->Remove(*this);
}

void Joint::OnDestroy() {
    // If OnDisable has already run, Remove finds no record and does nothing.
    if (physics) physics->Remove(*this);
}

void Joint::Rebuild() {
    if (physics) physics->MarkDirty(*this);
}

void PinJoint::SetTarget(const glm::vec3& worldPoint) {
    targetPoint = worldPoint;
    targetSet = true;
    Rebuild();
}

void PinJoint::ClearTarget() {
    targetSet = false;
    Rebuild();
}

}  // namespace engine
