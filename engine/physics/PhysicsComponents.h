#pragma once
// The physics components as the data files name them: the colliders, Rigidbody,
// CharacterController and the joints.
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
