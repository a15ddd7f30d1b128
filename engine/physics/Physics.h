#pragma once
// Scene queries in the style of the game's scripts: Physics::Raycast(world, origin, direction, hit).
#include <glm/vec3.hpp>

#include "engine/physics/Collision.h"

namespace engine {

class World;

struct Physics {
    // See PhysicsWorld::Raycast. `direction` need not be unit length; a zero direction hits nothing.
    // Layer mask: bit (1 << gameObject.layer).
    static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = ~0);
    // The same without the hit record.
    static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = kInfinity, int layerMask = ~0);
};

}  // namespace engine
