#include "game/flow/GameScenes.h"

#include "engine/core/Log.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/GameComponents.h"
#include "game/flow/LevelRules.h"

GameScenes::GameScenes(engine::World& world, const GameConfig& config)
    : home(world), library(types, config.assets), objects(world, types, library), loader(objects) {
    RegisterAllComponents(types, config);
}

namespace {
// The scene the level manager builds the levels in.
constexpr std::string_view kLevelScene = "Gameplay";
}  // namespace

bool GameScenes::RegisterScenes(std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    // Each scene is also built once, in a world of its own whose objects stay asleep under an
    // inactive holder, so that a fault anywhere in it (a field, a reference, an asset) stops the
    // boot now rather than at its load, and no Awake reads or writes anything meanwhile.
    engine::World trial;
    engine::ObjectBuilder trialObjects(trial, types, library);
    engine::SceneLoader trialScenes(trialObjects);
    engine::GameObject& holder = trial.CreateGameObject("Trial");
    holder.SetActive(false);
    // The characters of every level stand on the rig's recipe, in the trial as in the game.
    try {
        const CharacterRigData rig = LoadCharacterRigData(library.assets());
        RegisterCharacterRig(trial, rig);
        RegisterCharacterRig(home, rig);
    } catch (const engine::AssetError& e) {
        problems.emplace_back(e.what());
    }
    for (std::string_view name : SceneNames) {
        try {
            loader.RegisterScene(std::string(name), ScenePath(name));
            trialScenes.RegisterScene(std::string(name), ScenePath(name));
            engine::GameObject& scene = trial.CreateGameObject(std::string(name), &holder.transform());
            // What the factories log (a table they cannot read) is logged again by the real
            // load; the trial keeps quiet and reports only what stops the scene.
            engine::Log::Sink outer = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
            try {
                trialScenes.BuildNow({std::string(name)}, &scene.transform());
            } catch (...) {
                engine::Log::SetSink(outer);
                throw;
            }
            engine::Log::SetSink(outer);
            // Every level the scene lists is built now too: one that cannot be played stops the
            // game here, rather than when the player reaches it.
            for (std::string& p : LevelRules::CheckScene(
                     trialObjects, scene, library.assets().Resolve(ScenePath(name)).string(), name == kLevelScene))
                problems.push_back(std::move(p));
        } catch (const engine::AssetError& e) {
            problems.emplace_back(e.what());
        }
    }
    return problems.size() == before;
}

bool BootGame(engine::World& world, const GameConfig& config) {
    GameScenes& scenes = world.AddSystem<GameScenes>(world, config);
    std::vector<std::string> problems;
    if (!scenes.RegisterScenes(problems)) {
        for (const std::string& p : problems) engine::Log::Error(p);
        return false;
    }
    world.LoadScene("Boot");
    return true;
}
