#pragma once
// The animation components as the data files name them (Animator, Animation), and animation files
// as shared assets: controllers ("animations/coin_animator.json", "characters/character_animator.json")
// and clips ("animations/coin_get.json"). A controller's clip files are loaded through the same
// library, so a clip named by several controllers is read once.
#include <string_view>

#include "engine/data/ComponentRegistry.h"

namespace engine {

class AssetLibrary;

void RegisterAnimComponents(ComponentRegistry& registry);

// Reads a shipped animation file as the data check does, through the library (so it is read once):
// a controller when its name ends in "_animator.json", a clip otherwise. Throws AssetError
// "<file>: <place>: <what is wrong>".
void LoadAnimationFile(AssetLibrary& library, std::string_view relative);

}  // namespace engine
