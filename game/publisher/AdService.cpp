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
    remaining = 0.0f;
    const bool earned = mode == AdsMode::Watched;
    engine::Log::Info("Ads: rewarded video closed, ", earned ? "watched to the end" : "closed early");
    RewardedCompletion done = std::move(pending);
    pending = nullptr;
    if (done) done(earned);
}

}  // namespace publisher
