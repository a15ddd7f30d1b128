#pragma once
// The animation components as the data files name them (Animator, Animation), and animation files
// as shared assets: controllers ("animations/coin_animator.json", "characters/character_animator.json")
// and clips ("animations/coin_get.json"). A controller's clip files are loaded through the same
// library, so a clip named by several controllers is read once.
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
