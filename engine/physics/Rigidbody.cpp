/*
 * Queues what game code asks of a body and passes it to Bullet once the body exists there.
 * Enabling registers the component with its world's PhysicsWorld; disabling or destroying removes
 * it. Forces and torques only add to pending sums that wait for the next fixed step, while
 * velocities go to Bullet at once when there is a body, and are stored either way. Pose calls
 * touch the transform alone, which the physics sync reads later.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// A NaN or infinite vector would poison the body (and everything it touches) for good; such input is dropped.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The Bullet body of a registered, built Rigidbody; null before its first step.
btRigidBody* BulletBody(PhysicsWorld::Impl* impl, const Rigidbody& rb) {
    if (!impl) return nullptr;
    BodyRec* rec = impl->Find(&rb);
    // A record can exist before its Bullet body is built, so callers must handle null even for a
    // registered component.
    return rec ? rec->body.get() : nullptr;
}

}  // namespace

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }

void Rigidbody::OnDisable() {
    if (physics) physics->Remove(*this);
}

void Rigidbody::OnDestroy() {
    if (physics) physics->Remove(*this);
    physics = nullptr;
}

glm::vec3 Rigidbody::velocity() const {
    // Bullet holds the current value once the body is built; the stored one may be older and
    // serves only until then.
    if (const btRigidBody* b = BulletBody(physics ? physics->impl.get() : nullptr, *this))
        return ToGlm(b->getLinearVelocity());
    return storedVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) return;
    // Stored even when a body exists, and flagged so the step can tell a velocity set by game code
    // from a leftover one.
    storedVelocity = v;
    velocitySet = true;
    if (btRigidBody* b = BulletBody(physics ? physics->impl.get() : nullptr, *this)) b->setLinearVelocity(ToBt(v));
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (const btRigidBody* b = BulletBody(physics ? physics->impl.get() : nullptr, *this))
        return ToGlm(b->getAngularVelocity());
    return storedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) return;
    storedAngularVelocity = w;
    angularVelocitySet = true;
    if (btRigidBody* b = BulletBody(physics ? physics->impl.get() : nullptr, *this)) b->setAngularVelocity(ToBt(w));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) return;
    switch (mode) {
        // One sum per mode, because each has its own unit and relation to mass. Two calls with 3
        // along x in Force mode leave 6 in pendingForce.
        case ForceMode::Force: pendingForce += force; break;
        case ForceMode::Acceleration: pendingAcceleration += force; break;
        case ForceMode::Impulse: pendingImpulse += force; break;
        case ForceMode::VelocityChange: pendingVelocityChange += force; break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Finite(torque)) return;
    switch (mode) {
        case ForceMode::Force: pendingTorque += torque; break;
        case ForceMode::Acceleration: pendingAngularAcceleration += torque; break;
        case ForceMode::Impulse: pendingAngularImpulse += torque; break;
        case ForceMode::VelocityChange: pendingAngularVelocityChange += torque; break;
    }
}

// The transform is written after every step, so it is the body's pose (or the one game code just set).
glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

// Bullet still has the old pose until the next sync reads the transform.
void Rigidbody::MovePosition(const glm::vec3& worldPosition) { transform().SetPosition(worldPosition); }
void Rigidbody::MoveRotation(const glm::quat& worldRotation) { transform().SetRotation(worldRotation); }

void Rigidbody::WakeUp() {
    // Passing true activates kinematic bodies too, which Bullet otherwise skips.
    if (btRigidBody* b = BulletBody(physics ? physics->impl.get() : nullptr, *this)) b->activate(true);
}

}  // namespace engine
