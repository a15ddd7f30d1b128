#pragma once
// The publisher's services as the game sees them: rewarded videos, the consent (cross-promotion)
// interstitial shown at boot until the player has answered, the privacy dialog of the settings
// screen, the advertising test suite of the debug button, and the banner the game keeps hidden.
// On the desktop there is no publisher SDK: the local services log what a phone would show, and
// the screens that draw the sponsor and consent pages read their state from here.
//
// The consent dialog: the interstitial at boot and the privacy dialog of the settings open the
// same dialog, which ConsentDialog draws over the start screen while it is open. The request
// usually comes before the interface exists (at boot), so it is kept here as state, not sent
// to a screen. The player's answer closes it and goes, once, to the consent listener (the game
// records it in the save through SDKs::Manager::OnGDPRResult).
#include <functional>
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

    using ConsentListener = std::function<void(bool hasBeenAccepted)>;
    // Who hears the player's answer; SDKs::Manager sets it when it is created.
    void SetConsentListener(ConsentListener listener) { onConsent = std::move(listener); }
    // The consent dialog's buttons: closes the dialog and reports the answer. An answer with the
    // dialog closed (a second tap in the same frame) is no answer and reports nothing.
    void AnswerConsent(bool hasBeenAccepted);
    // An answer the game recorded by another way (SDKs::Manager::OnGDPRResult called directly):
    // the question is settled, the dialog closes without reporting.
    void CloseConsentDialog() { consentOpen = false; }
    // Whether the consent dialog is open, waiting for the player's answer.
    bool consentDialogOpen() const { return consentOpen; }

    int interstitialsShown() const { return interstitialCount; }
    int privacyDialogsShown() const { return privacyCount; }
    bool bannerVisible() const { return banner; }

private:
    std::unique_ptr<AdService> ads;
    ConsentListener onConsent;
    bool consentOpen = false;
    int interstitialCount = 0;
    int privacyCount = 0;
    bool banner = false;
};

}  // namespace publisher
