#include "game/flow/GameScenes.h"

#include "engine/core/Log.h"
#include "game/flow/GameComponents.h"

GameScenes::GameScenes(engine::World& world, const GameConfig& config)
    : library(types, config.assets), objects(world, types, library), loader(objects) {
    RegisterAllComponents(types, config);
}

bool GameScenes::RegisterScenes(std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    for (std::string_view name : SceneNames) {
        try {
            loader.RegisterScene(std::string(name), ScenePath(name));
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
