/*
 * Owns the publisher's services, advances their rewarded videos each frame in unscaled time, and
 * carries the consent answer from their listener into the save.
 */
#include "game/services/SdkManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/save/SaveManager.h"

namespace SDKs {

// The services must not be null, as the body uses them at once.
Manager::Manager(std::unique_ptr<publisher::PublisherServices> services) : publisherServices(std::move(services)) {
    // The listener captures nothing and works through class-wide state. OnGDPRResult has to run
    // before Save, or the file would be written without the new answer.
    publisherServices->SetConsentListener([](bool hasBeenAccepted) {
        OnGDPRResult(hasBeenAccepted);
        SaveManager::Save();
    });
}

void Manager::Awake() { _instance = this; }

void Manager::Update() { publisherServices->rewardedVideos().Update(world().time().unscaledDeltaTime); }

void Manager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void Manager::Initialize() {
    if (!_instance) {
        engine::Log::Error("SDKs::Manager::Initialize: no publisher services in the scene");
        return;
    }
    if (SaveManager::saveContainer.listenToGdprEvent) _instance->publisherServices->ShowCrossPromoInterstitial();
}

void Manager::OnGDPRResult(bool hasBeenAccepted) {
    SaveContainer& save = SaveManager::saveContainer;
    save.listenToGdprEvent = false;
    save.gdpr_accepted = hasBeenAccepted;
    // However the answer came, the question is settled: the dialog must not wait for another.
    if (_instance) _instance->publisherServices->CloseConsentDialog();
}

}  // namespace SDKs
