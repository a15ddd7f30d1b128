#include "game/publisher/AdService.h"

#include "engine/core/Log.h"

namespace publisher {

std::optional<AdsMode> ParseAdsMode(std::string_view name) {
    if (name == "watched") return AdsMode::Watched;
    if (name == "closed") return AdsMode::Closed;
    if (name == "none") return AdsMode::None;
    return std::nullopt;
}

SimulatedAdService::SimulatedAdService(AdsMode mode_, float videoSeconds_) : mode(mode_), videoSeconds(videoSeconds_) {}

void SimulatedAdService::ShowRewardedVideo(RewardedCompletion onClosed) {
    if (pending) {
        // A network refuses a second video over the first; the second asker hears "not earned".
        engine::Log::Warning("Ads: a rewarded video is already showing");
        if (onClosed) onClosed(false);
        return;
    }
    pending = std::move(onClosed);
    remaining = videoSeconds;
    engine::Log::Info("Ads: rewarded video shown");
}

void SimulatedAdService::Update(float realDeltaTime) {
    if (!pending) return;
    remaining -= realDeltaTime;
    if (remaining > 0.0f) return;
    // Only a script closes a video early at its end; the panel's player has watched it through.
    Finish(mode != AdsMode::Closed);
}

void SimulatedAdService::CloseEarly() {
    if (pending) Finish(false);
}

void SimulatedAdService::Finish(bool earned) {
    remaining = 0.0f;
    engine::Log::Info("Ads: rewarded video closed, ", earned ? "watched to the end" : "closed early");
    // The completion may ask for the next video at once: the service is free again before it runs.
    RewardedCompletion done = std::move(pending);
    pending = nullptr;
    if (done) done(earned);
}

}  // namespace publisher
