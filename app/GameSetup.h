#pragma once
// What both drivers (windowed and headless) do before the first frame: turn the command line
// into the game's start-up settings and give the world its engine systems.
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/core/World.h"
#include "game/flow/GameConfig.h"

namespace app {

// The shipped data files: --assets, else data/ next to the binary.
engine::Assets ShippedAssets(const Options& options);

// Null, with `error` set, when the data folder cannot be created or an option names something
// that does not exist (an unknown variant).
std::optional<GameConfig> MakeConfig(const Options& options, bool headless, std::string& error);

// The engine systems in frame order: input first, rendering last.
void AddEngineSystems(engine::World& world, const GameConfig& config);

std::uint32_t ChooseSeed(const Options& options);

}  // namespace app
