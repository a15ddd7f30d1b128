#pragma once
// A level booted headless as the game boots it (scenes, services, the level built from its file,
// the consent answered), with the touches that start its runs and the rebuild that follows one:
// what the gameplay and render benchmarks stand on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/characters/Basketter.h"
#include "game/flow/GameConfig.h"
#include "game/flow/LevelManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_UIManager.h"

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;
// Pixels on the default 540x960 portrait screen, from the bottom left.
constexpr glm::vec2 kPress{270.0f, 300.0f};

inline int CountObjects(const engine::Transform& t) {
    int n = 1;
    for (std::size_t i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i));
    return n;
}

struct BootedLevel {
    GameConfig config;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;

    // `folder` names the throwaway save folder under the temporary one (never written);
    // `beforeBoot`, if given, runs once the engine systems are there and before the boot, and may
    // refuse it (the render benchmark gives the renderer its context there).
    bool Boot(int level, const char* folder = "dunkdash-gameplaybench",
              const std::function<bool(engine::World&)>& beforeBoot = {}) {
        engine::Log::SetLevel(engine::Log::Level::Error);
        config.dataFolder = std::filesystem::temp_directory_path() / folder;
        std::filesystem::create_directories(config.dataFolder);
        config.assets = app::ShippedAssets(app::Options{});
        config.headless = true;
        config.keepSaveFile = true;  // the save folder is a throwaway, and never written
        config.levelOverride = level;
        world = std::make_unique<engine::World>(1u);
        app::AddEngineSystems(*world, config);
        input = world->GetSystem<engine::Input>();
        if (beforeBoot && !beforeBoot(*world)) return false;
        if (!app::BootIntoLevel(*world, config)) return false;
        // A new save asks for consent first, and the dialog takes every touch: answered as a
        // player would, and closed by the next frame.
        SDKs::Manager::OnGDPRResult(true);
        world->Tick(kFrame);
        return true;
    }

    // The start screen's tap to play starts the level at its release (that touch is the button's);
    // the next press, dragged up the screen, runs the player.
    void StartRun() {
        input->Press(0, kPress);
        world->Tick(kFrame);
        input->Release(0, kPress);
        world->Tick(kFrame);
        input->Press(0, kPress);
        world->Tick(kFrame);
        input->Move(0, kPress + glm::vec2(0.0f, 80.0f));
        world->Tick(kFrame);
    }

    // Back to a freshly built level, as the collection after a level does.
    void Rebuild() {
        input->Release(0, kPress);
        world->Tick(kFrame);
        SC_UIManager::OnCollectMid.Raise(false);
        // The screens as the collection leaves them under its black screen: the start screen,
        // whose tap starts the next run.
        SC_UIManager::StaticShowScreen(false, "EndScreen");
        SC_UIManager::StaticShowScreen(false, "HUDHigh");
        SC_UIManager::StaticShowScreen(false, "HUDLow");
        SC_UIManager::StaticShowScreen(true, "StartScreen");
        world->Tick(kFrame);
    }

    void Count(benchmark::State& state) const {
        int objects = 0, characters = 0;
        if (engine::GameObject* level = LevelManager::Instance ? LevelManager::Instance->level.Get() : nullptr) {
            characters = static_cast<int>(level->GetComponentsInChildren<Basketter>(true).size());
            objects = CountObjects(level->transform());
        }
        state.counters["objects"] = objects;
        state.counters["characters"] = characters;
    }
};

}  // namespace bench
