#pragma once
// The services every scene calls on (analytics, localization, sound and haptics, rewarded
// videos, publisher services). They live on one "Services" object created by the boot scene and
// kept across scene loads, so each exists once for the whole process.
#include "engine/core/World.h"
#include "game/flow/GameConfig.h"

engine::GameObject& CreateGameServices(engine::World& world, const GameConfig& config);
