/*
 * Folds an offer's two callbacks into the one completion that ShowRewardedAd takes, picking
 * between them by whether the reward was earned.
 */
#include "game/services/AdActionManager.h"

#include "engine/core/Log.h"
#include "game/services/MonetizationManager.h"

void AdActionManager::AskForAd(Action planned, Action cancel) {
    // Calling an empty std::function throws, so the offer ends as cancelled before a video is
    // requested.
    if (!planned) {
        engine::Log::Error("Missing action to be done after ad");
        if (cancel) cancel();
        return;
    }
    Monetization::MonetizationManager::ShowRewardedAd(
        [planned = std::move(planned), cancel = std::move(cancel)](bool rewardEarned) {
            if (rewardEarned) planned();
            else if (cancel) cancel();
        });
}
