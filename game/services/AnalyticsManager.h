#pragma once
// The game's analytics: progression and design events, sent only while the player consents
// (the saved `gdpr_accepted`). Callers use the class-wide operations; the manager lives on the
// kept "Services" object and owns the service the events go to.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/publisher/AnalyticsService.h"

namespace Analytics {

class AnalyticsManager : public engine::Component {
public:
    // The numbers are what the analytics service receives.
    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

    // Levels from this one on report only the "game" events, not one per level.
    static constexpr int kLastLevelWithOwnEvents = 49;

    explicit AnalyticsManager(std::unique_ptr<publisher::AnalyticsService> service);

    static AnalyticsManager* Instance() { return _instance; }

    static void NewProgressionEvent(ProgressionStatus _status, const std::string& _message);
    static void NewDesignEvent(const std::string& _message);
    // "game" for Start and Complete, then "Level<n>" for levels below 50.
    static void LevelProgressionEvent(ProgressionStatus _status);

    static const char* StatusName(ProgressionStatus status);

    publisher::AnalyticsService& service() { return *sink; }

    void Awake() override;
    void OnDestroy() override;

private:
    static bool Consented();

    static inline AnalyticsManager* _instance = nullptr;
    std::unique_ptr<publisher::AnalyticsService> sink;
};

}  // namespace Analytics
