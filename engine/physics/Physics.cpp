/*
 * Forwards ray queries to the PhysicsWorld of the given World. The overload without a hit record
 * calls the other with a local one and drops it.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return PhysicsWorld::Of(world).Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      int layerMask) {
    RaycastHit unused;
    return Raycast(world, origin, direction, unused, maxDistance, layerMask);
}

}  // namespace engine
