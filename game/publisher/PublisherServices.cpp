/*
 * Keeps the consent question as a single flag that the boot and settings requests both raise and
 * the first answer lowers, while counters and log lines record the requests.
 */
#include "game/publisher/PublisherServices.h"

#include "engine/core/Log.h"

namespace publisher {

PublisherServices::PublisherServices(std::unique_ptr<AdService> ads_) : ads(std::move(ads_)) {}

void PublisherServices::ShowCrossPromoInterstitial() {
    ++interstitialCount;
    consentOpen = true;
    engine::Log::Info("Publisher: consent dialog shown at boot");
}

void PublisherServices::ShowPrivacyDialog() {
    ++privacyCount;
    consentOpen = true;
    engine::Log::Info("Publisher: consent dialog shown from the settings");
}

void PublisherServices::AnswerConsent(bool hasBeenAccepted) {
    if (!consentOpen) return;
    // Lowered before the listener runs, so a listener that asks again keeps its new request and a
    // nested answer is ignored.
    consentOpen = false;
    engine::Log::Info("Publisher: consent ", hasBeenAccepted ? "accepted" : "declined");
    if (onConsent) onConsent(hasBeenAccepted);
}

void PublisherServices::OpenAdTestSuite() {
    engine::Log::Info("Publisher: no advertising test suite on this platform");
}

void PublisherServices::SetBannerVisible(bool visible) { banner = visible; }

}  // namespace publisher
