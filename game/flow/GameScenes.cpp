#include "game/flow/GameScenes.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/Loader.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/flow/TimeManager.h"
#include "game/save/SaveManager.h"
#include "game/ui/SC_UIManager.h"

namespace {

constexpr const char* kAbTable = "ab_testing.csv";

void BuildBootScene(engine::World& world, const GameConfig& config) {
    // Creation order matters: the save must be loaded and the variant table read before the
    // Loader's Start, which runs on the next frame after every Awake of this scene.
    world.CreateGameObject("SaveManager").AddComponent<SaveManager>(config.dataFolder);

    std::string table;
    try {
        table = config.assets.ReadText(kAbTable);
    } catch (const std::exception& e) {
        // The variant then stays `none`, which plays like `normal`.
        engine::Log::Error(e.what());
    }
    std::optional<SC_AbTestingManager::testing_modes> forced;
    if (!config.variantOverride.empty()) forced = SC_AbTestingManager::ParseMode(config.variantOverride);
    world.CreateGameObject("SC_AbTestingManager").AddComponent<SC_AbTestingManager>(table, kAbTable, forced);

    CreateGameServices(world, config);
    world.CreateGameObject("Loader").AddComponent<Loader>();
}

void BuildGameplayScene(engine::World& world) {
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    world.CreateGameObject("TimeManager").AddComponent<TimeManager>();
}

void BuildUiScene(engine::World& world) {
    world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
}

}  // namespace

void RegisterGameScenes(engine::World& world, const GameConfig& config) {
    world.RegisterScene("Boot", [&config](engine::World& w) { BuildBootScene(w, config); });
    world.RegisterScene("Gameplay", BuildGameplayScene);
    world.RegisterScene("UI", BuildUiScene);
}

void BootGame(engine::World& world, const GameConfig& config) {
    RegisterGameScenes(world, config);
    world.LoadScene("Boot");
}
