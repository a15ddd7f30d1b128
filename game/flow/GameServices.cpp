#include "game/flow/GameServices.h"

#include <memory>

#include "game/publisher/AnalyticsService.h"
#include "game/publisher/PublisherServices.h"
#include "game/services/AdActionManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SdkManager.h"

namespace {

constexpr const char* kAnalyticsFile = "analytics.jsonl";

}  // namespace

engine::GameObject& CreateGameServices(engine::World& world, const GameConfig& config) {
    engine::GameObject& services = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(services);

    services.AddComponent<Analytics::AnalyticsManager>(
        std::make_unique<publisher::JsonLinesAnalytics>(config.dataFolder / kAnalyticsFile));
    services.AddComponent<SDKs::Manager>(std::make_unique<publisher::PublisherServices>(
        std::make_unique<publisher::SimulatedAdService>(config.adsMode)));
    services.AddComponent<AdActionManager>();
    services.AddComponent<AdManager>();
    return services;
}
