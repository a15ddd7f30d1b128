#pragma once
// The game's three scenes, registered by name on a world:
//   "Boot"      the first scene: Loader, SaveManager, SC_AbTestingManager and the services
//   "Gameplay"  loaded by Loader alone: the lifecycle hub, the time manager, the level
//   "UI"        loaded by Loader added to "Gameplay": the screen manager and the screens
// `config` must outlive the world: the scene builders read it whenever a scene is (re)loaded.
#include "engine/core/World.h"
#include "game/flow/GameConfig.h"

void RegisterGameScenes(engine::World& world, const GameConfig& config);

// Registers the scenes and asks for "Boot"; the boot runs over the next frames.
void BootGame(engine::World& world, const GameConfig& config);
