/*
 * Passes a capsule move to PhysicsWorld::MoveCharacter, keeps its flags and velocity for later
 * queries, and computes the capsule's world box.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

CollisionFlags CharacterController::Move(const glm::vec3& displacement) {
    // This return leaves lastFlags and lastVelocity as the previous Move set them.
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    // A NaN or infinite move (a division by a zero frame time upstream) would lose the character for good.
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
        return lastFlags = CollisionFlags::None;
    glm::vec3 moved{0.0f};
    lastFlags = PhysicsWorld::Of(world()).MoveCharacter(*this, displacement, moved);
    const float dt = world().time().deltaTime();
    lastVelocity = dt > 0.0f ? moved / dt : glm::vec3(0.0f);
    return lastFlags;
}

Bounds CharacterController::bounds() const {
    const Transform& t = transform();
    const glm::vec3 s = glm::abs(t.lossyScale());
    const float r = std::abs(radius) * std::max(s.x, s.z);
    // The two caps set the minimum height: radius 0.5 with height 0.6 at scale 1 gives h = 1.
    const float h = std::max(std::abs(height) * s.y, 2.0f * r);
    Bounds b;
    // Rotation moves only the centre offset; the extents ignore it because the capsule stays
    // upright.
    b.center = t.position() + t.rotation() * (center * s);
    b.extents = glm::vec3(r, h * 0.5f, r);
    return b;
}

}  // namespace engine
