#pragma once
// The game's objects from data: the registry of every component type the data may name, the
// shared assets, the template builder and the three scene files (data/scenes/<name>.json):
//   "Boot"      the first scene: SaveManager, SC_AbTestingManager, the services, Loader
//   "Gameplay"  loaded by Loader alone: the lifecycle hub, the time manager, the level
//   "UI"        loaded by Loader added to "Gameplay": the screen manager and the screens
// It lives in the world it loads into, as a system, so it goes with that world; find it with
// GameScenes::Of(world). `config` must outlive the world: factories read it at every load.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/SceneLoader.h"
#include "game/flow/GameConfig.h"

class GameScenes : public engine::System {
public:
    static constexpr std::array<std::string_view, 3> SceneNames = {"Boot", "Gameplay", "UI"};
    static std::string ScenePath(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

    GameScenes(engine::World& world, const GameConfig& config);

    // Reads the scene files and registers them on the world, with the character rig's recipe;
    // false, with one line per problem added to `problems`, when one cannot be read or a level
    // the Gameplay scene lists breaks a rule of LevelRules.
    bool RegisterScenes(std::vector<std::string>& problems);

    engine::ComponentRegistry& registry() { return types; }
    engine::AssetLibrary& assets() { return library; }
    engine::ObjectBuilder& builder() { return objects; }
    engine::SceneLoader& scenes() { return loader; }

    static GameScenes* Of(const engine::World& world) { return world.GetSystem<GameScenes>(); }

private:
    engine::World& home;
    engine::ComponentRegistry types;
    engine::AssetLibrary library;
    engine::ObjectBuilder objects;
    engine::SceneLoader loader;
};

// Adds GameScenes to the world, registers the scenes and asks for "Boot"; the boot runs over the
// next frames. False, with each problem logged, when a scene file cannot be read: the game
// cannot start then, and nothing has touched the save.
bool BootGame(engine::World& world, const GameConfig& config);
