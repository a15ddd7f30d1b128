#include "game/flow/GameServices.h"

#include <memory>

#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "game/publisher/AnalyticsService.h"
#include "game/publisher/PublisherServices.h"
#include "game/services/AdActionManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"

namespace {

constexpr const char* kAnalyticsFile = "analytics.jsonl";
constexpr const char* kSoundsTable = "sounds/sounds.csv";

}  // namespace

engine::GameObject& CreateGameServices(engine::World& world, const GameConfig& config) {
    engine::GameObject& services = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(services);

    services.AddComponent<Analytics::AnalyticsManager>(
        std::make_unique<publisher::JsonLinesAnalytics>(config.dataFolder / kAnalyticsFile));
    services.AddComponent<SDKs::Manager>(std::make_unique<publisher::PublisherServices>(
        std::make_unique<publisher::SimulatedAdService>(config.adsMode)));
    SoundSettings sounds;
    try {
        sounds = SoundSettings::Load(config.assets, kSoundsTable);
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what(), "; no sound effects this run");
    }
    SoundManager::Create(services, std::move(sounds));
    services.AddComponent<Haptic::HapticManager>(engine::CreateHaptics(!config.headless));
    services.AddComponent<AdActionManager>();
    services.AddComponent<AdManager>();
    return services;
}
