#pragma once
// Animator as the data files name it, and animator controller files as shared assets
// ("characters/character_animator.json").
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
