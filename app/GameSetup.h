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

// Boots the game into `world` (its engine systems added) and runs frames of `frameTime` until the
// Gameplay scene has built its level, at most `maxFrames`. False, with the reason logged, when a
// scene or a level cannot be built or no level appears: what tools that need a built level
// (benchmarks, tests of a running level) stand on.
bool BootIntoLevel(engine::World& world, const GameConfig& config, float frameTime = 1.0f / 60.0f, int maxFrames = 10);

}  // namespace app
