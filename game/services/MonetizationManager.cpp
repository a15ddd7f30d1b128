/*
 * Reaches the ad services through the SDK manager, and does nothing while that manager does not
 * exist.
 */
#include "game/services/MonetizationManager.h"

#include "game/services/SdkManager.h"

namespace Monetization {

// On false the completion is discarded without being called, so a caller that must react has to
// check the result.
bool MonetizationManager::ShowRewardedAd(publisher::RewardedCompletion rewardedFinished) {
    SDKs::Manager* sdk = SDKs::Manager::Instance();
    if (!sdk) return false;
    publisher::AdService& ads = sdk->services().rewardedVideos();
    if (!ads.IsRewardedVideoReady()) return false;
    ads.ShowRewardedVideo(std::move(rewardedFinished));
    return true;
}

void MonetizationManager::HideBanner() {
    if (SDKs::Manager* sdk = SDKs::Manager::Instance()) sdk->services().SetBannerVisible(false);
}

}  // namespace Monetization
