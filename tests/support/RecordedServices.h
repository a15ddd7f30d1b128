#pragma once
// The game's services over recorders, for the screen tests built in code: rewarded videos that
// the test answers (a ScriptedAdService) and every analytics event kept in memory.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/publisher/AdService.h"
#include "game/publisher/AnalyticsService.h"
#include "game/publisher/PublisherServices.h"
#include "game/services/AdActionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SdkManager.h"

namespace test_support {

struct RecordedServices {
    publisher::ScriptedAdService* ads = nullptr;
    publisher::RecordingAnalytics* analytics = nullptr;
};

// Adds a "Services" object holding the publisher services, the ad placements and analytics.
inline RecordedServices AddRecordedServices(engine::World& world) {
    RecordedServices recorded;
    engine::GameObject& services = world.CreateGameObject("Services");
    auto videos = std::make_unique<publisher::ScriptedAdService>();
    recorded.ads = videos.get();
    services.AddComponent<SDKs::Manager>(std::make_unique<publisher::PublisherServices>(std::move(videos)));
    services.AddComponent<AdActionManager>();
    auto sink = std::make_unique<publisher::RecordingAnalytics>();
    recorded.analytics = sink.get();
    services.AddComponent<Analytics::AnalyticsManager>(std::move(sink));
    return recorded;
}

}  // namespace test_support
