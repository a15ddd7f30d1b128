#pragma once
// The game's own component types as the scene and template files name them. Types whose
// constructor takes what the command line or the shipped tables decide (the data folder, a forced
// variant, the language, the sound table) get a factory that hands it over from `config`: none
// of that is stored in the data. `config` must outlive the registry.
#include "engine/data/ComponentRegistry.h"
#include "game/flow/GameConfig.h"

void RegisterGameComponents(engine::ComponentRegistry& registry, const GameConfig& config);

// Every area's types and the game's: what the game's data files may name.
void RegisterAllComponents(engine::ComponentRegistry& registry, const GameConfig& config);
