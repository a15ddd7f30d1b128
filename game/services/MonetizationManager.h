#pragma once
// A thin facade over the publisher's rewarded videos, so callers never hold the service.
#include "game/publisher/AdService.h"

namespace Monetization {

class MonetizationManager {
public:
    // False, and no call back, when no video is ready (or no services exist); true while the
    // video is shown, and `rewardedFinished` then runs once when it closes.
    static bool ShowRewardedAd(publisher::RewardedCompletion rewardedFinished);
    // The game shows no banner.
    static void HideBanner();
};

}  // namespace Monetization
