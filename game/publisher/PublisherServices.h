#pragma once
// The publisher's services as the game sees them: rewarded videos, the consent (cross-promotion)
// interstitial shown at boot until the player has answered, the privacy dialog of the settings
// screen, the advertising test suite of the debug button, and the banner the game keeps hidden.
// On the desktop there is no publisher SDK: the local services log what a phone would show, and
// the screens that draw the sponsor and consent pages read their state from here.
#include <memory>

#include "game/publisher/AdService.h"

namespace publisher {

class PublisherServices {
public:
    explicit PublisherServices(std::unique_ptr<AdService> ads);
    virtual ~PublisherServices() = default;

    AdService& rewardedVideos() { return *ads; }

    virtual void ShowCrossPromoInterstitial();
    virtual void ShowPrivacyDialog();
    virtual void OpenAdTestSuite();
    virtual void SetBannerVisible(bool visible);

    int interstitialsShown() const { return interstitialCount; }
    int privacyDialogsShown() const { return privacyCount; }
    bool bannerVisible() const { return banner; }

private:
    std::unique_ptr<AdService> ads;
    int interstitialCount = 0;
    int privacyCount = 0;
    bool banner = false;
};

}  // namespace publisher
