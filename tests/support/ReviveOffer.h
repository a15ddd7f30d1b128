#pragma once
// The revive offer as the UI scene holds it, built in code, with the services it calls: rewarded
// videos answered by the test (a ScriptedAdService), and the design events it sends recorded.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/publisher/AdService.h"
#include "game/publisher/AnalyticsService.h"
#include "game/save/SaveManager.h"
#include "game/ui/ScreenReviveOrSkip.h"
#include "tests/support/RecordedServices.h"

namespace test_support {

struct ReviveOffer {
    ScreenReviveOrSkip* screen = nullptr;
    engine::GameObject* parent = nullptr;
    engine::GameObject* timer = nullptr;
    engine::GameObject* revive = nullptr;
    engine::GameObject* noThanks = nullptr;
    engine::GameObject* skip = nullptr;
    engine::Image* ring = nullptr;
    engine::Text* count = nullptr;
    publisher::ScriptedAdService* ads = nullptr;
    publisher::RecordingAnalytics* analytics = nullptr;

    explicit ReviveOffer(engine::World& world) {
        SaveManager::NewContainer();  // consent given: the design events are recorded
        const RecordedServices services = AddRecordedServices(world);
        ads = services.ads;
        analytics = services.analytics;

        engine::GameObject& root = world.CreateGameObject("ReviveScreen");
        root.SetActive(false);  // woken once its references are set, as a scene file does
        auto child = [&world](const char* name, engine::GameObject& under) -> engine::GameObject& {
            return world.CreateGameObject(name, &under.transform());
        };
        parent = &child("Parent", root);
        timer = &child("Timer", *parent);
        ring = &timer->AddComponent<engine::Image>();
        ring->type = engine::Image::Type::Filled;
        count = &child("Count", *timer).AddComponent<engine::Text>();
        revive = &child("Revive", *parent);
        noThanks = &child("NoThanks", *parent);
        skip = &child("Skip", *parent);
        screen = &root.AddComponent<ScreenReviveOrSkip>();
        screen->timerGameObject = engine::MakeHandle(*timer);
        screen->timerImage = engine::MakeHandle(*ring);
        screen->timerText = engine::MakeHandle(*count);
        screen->reviveGameObject = engine::MakeHandle(*revive);
        screen->noThanksGameObject = engine::MakeHandle(*noThanks);
        screen->skipGameObject = engine::MakeHandle(*skip);
        root.SetActive(true);
    }

    float noThanksAlpha() const {
        const auto* group = noThanks->GetComponent<engine::CanvasGroup>();
        return group ? group->alpha : -1.0f;
    }
    // The names of the design events sent so far.
    std::vector<std::string> designEvents() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->events)
            if (e.kind == "design") names.push_back(e.name);
        return names;
    }
};

}  // namespace test_support
