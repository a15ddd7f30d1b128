#pragma once
// A capsule moved by game code, not by forces: Move sweeps it through the solid colliders, slides it
// along what it touches, climbs steps up to stepOffset and stands on floors. It is upright in world
// space whatever the object's rotation. It takes part in trigger entry (as the Collider handed to
// OnTriggerEnter), blocks dynamic bodies like a kinematic one, and ignores triggers and the colliders
// of its own object and of the objects above or below it (a character's ragdoll bones, the ball it
// carries). Enable or disable it through Component::SetEnabled; a disabled controller does not move.
// It is a Collider, so GetComponent<Collider>() on its object may return it; its isTrigger is ignored.
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine {

class CharacterController : public Collider {
public:
    CharacterController() : Collider(Kind::Character) {}

    float radius = 0.5f;
    float height = 2.0f;       // end to end, caps included
    float stepOffset = 0.3f;   // highest ledge it walks onto
    float skinWidth = 0.08f;   // largest gap kept between the capsule and what it touches
    float slopeLimit = 45.0f;  // degrees: a surface at most this steep counts as floor (Below)
    // `center` (from Collider) is the capsule's centre relative to the object's origin.

    // Moves by `displacement` (world units) as far as the world allows; returns what it touched.
    // A disabled controller (or one on an inactive object) does not move and returns None.
    CollisionFlags Move(const glm::vec3& displacement);
    bool isGrounded() const { return HasFlag(lastFlags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return lastFlags; }
    // Velocity of the last Move: its actual displacement over the frame time.
    glm::vec3 velocity() const { return lastVelocity; }

    Bounds bounds() const override;

private:
    CollisionFlags lastFlags = CollisionFlags::None;
    glm::vec3 lastVelocity{0.0f};
};

}  // namespace engine
