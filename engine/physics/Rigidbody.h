#pragma once
// A body driven by the physics step. Dynamic bodies (isKinematic false) write their pose to the
// transform after each step; kinematic bodies follow their transform (moved by game code or the
// animator) and push dynamic bodies without being pushed; physics never moves them, not even when a
// simulated body above them in the hierarchy moves (a pinned hand stays put). The colliders of its
// object and of the children that have no Rigidbody of their own form its shape, placed where they were
// when the shape was built (a collider enabled, disabled or resized rebuilds it); without any collider
// it has no shape but still falls.
//
// Fields may be changed at any time and take effect at the next step. Forces added with AddForce
// are summed and applied at the next step, then cleared.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    float mass = 1.0f;  // kg; values below 1e-4 are treated as 1e-4
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;          // linear damping, per second (0: none)
    float angularDrag = 0.05f;  // angular damping, per second
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // A kinematic body's is the one Bullet works out from how far it was moved over the last step;
    // one without colliders and joints is not followed by Bullet (nothing there could feel it), and
    // reads zero.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Torque about the centre of mass, same modes as AddForce (with inertia in place of mass).
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Pose of the body's object: for a dynamic body the result of the last step.
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Kinematic: the body travels there during the next step (pushing what is in its way).
    // Dynamic: teleports the body and its object.
    void MovePosition(const glm::vec3& worldPosition);
    void MoveRotation(const glm::quat& worldRotation);
    void WakeUp();
    bool IsSleeping() const { return false; }  // bodies never sleep: scenes are small and determinism is simpler

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics = nullptr;  // set while registered

    // What the next step applies; kept here so forces added before the body exists are not lost.
    glm::vec3 pendingForce{0.0f};         // N
    glm::vec3 pendingAcceleration{0.0f};  // m/s²
    glm::vec3 pendingImpulse{0.0f};       // N·s
    glm::vec3 pendingVelocityChange{0.0f};
    glm::vec3 pendingTorque{0.0f};
    glm::vec3 pendingAngularAcceleration{0.0f};
    glm::vec3 pendingAngularImpulse{0.0f};
    glm::vec3 pendingAngularVelocityChange{0.0f};
    // Velocities set before the body exists in the physics world.
    glm::vec3 storedVelocity{0.0f};
    glm::vec3 storedAngularVelocity{0.0f};
    // Set by game code since the last step: a switch to simulated keeps them instead of starting from rest.
    bool velocitySet = false;
    bool angularVelocitySet = false;
};

}  // namespace engine
