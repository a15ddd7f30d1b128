#include "game/publisher/PublisherServices.h"

#include "engine/core/Log.h"

namespace publisher {

PublisherServices::PublisherServices(std::unique_ptr<AdService> ads_) : ads(std::move(ads_)) {}

void PublisherServices::ShowCrossPromoInterstitial() {
    ++interstitialCount;
    engine::Log::Info("Publisher: consent interstitial requested");
}

void PublisherServices::ShowPrivacyDialog() {
    ++privacyCount;
    engine::Log::Info("Publisher: privacy dialog requested");
}

void PublisherServices::OpenAdTestSuite() {
    engine::Log::Info("Publisher: no advertising test suite on this platform");
}

void PublisherServices::SetBannerVisible(bool visible) { banner = visible; }

}  // namespace publisher
