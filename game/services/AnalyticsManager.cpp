/*
 * Filters game events by consent and hands them to the owned sink. The level events build their
 * messages from the saved level number and go through NewProgressionEvent, so they pass the same
 * check.
 */
#include "game/services/AnalyticsManager.h"

#include "game/save/SaveManager.h"

namespace Analytics {

AnalyticsManager::AnalyticsManager(std::unique_ptr<publisher::AnalyticsService> service) : sink(std::move(service)) {}

void AnalyticsManager::Awake() { _instance = this; }

// A manager that is no longer the registered one leaves the pointer to its successor alone.
void AnalyticsManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Also guards against a missing manager: the senders dereference _instance right after this check.
// Consent is read anew for each event.
bool AnalyticsManager::Consented() { return _instance && SaveManager::saveContainer.gdpr_accepted; }

const char* AnalyticsManager::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
        case ProgressionStatus::Undefined: break;
    }
    return "Undefined";
}

void AnalyticsManager::NewProgressionEvent(ProgressionStatus _status, const std::string& _message) {
    if (!Consented()) return;
    _instance->sink->RecordProgression(StatusName(_status), _message);
}

void AnalyticsManager::NewDesignEvent(const std::string& _message) {
    if (!Consented()) return;
    _instance->sink->RecordDesign(_message);
}

// At level 12, Start sends "game" and then "Level12", while Fail sends only "Level12"; at level
// 50, Fail sends nothing. The number is read at the call, so an event sent after i_level changes
// counts for the new level.
void AnalyticsManager::LevelProgressionEvent(ProgressionStatus _status) {
    if (_status == ProgressionStatus::Start || _status == ProgressionStatus::Complete)
        NewProgressionEvent(_status, "game");
    const int level = SaveManager::saveContainer.progression.i_level;
    if (level <= kLastLevelWithOwnEvents) NewProgressionEvent(_status, "Level" + std::to_string(level));
}

}  // namespace Analytics
