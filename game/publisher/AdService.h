#pragma once
// The rewarded-video side of the publisher services: whether a video is ready, and showing one
// with a completion that is called exactly once, when the video closes, with whether the reward
// was earned. The completion normally runs on a later frame, as a real network shows the video
// over several; only a refusal (a video already on screen) answers "not earned" at once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace publisher {

using RewardedCompletion = std::function<void(bool rewardEarned)>;

class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsRewardedVideoReady() const = 0;
    // Only called when IsRewardedVideoReady() said yes.
    virtual void ShowRewardedVideo(RewardedCompletion onClosed) = 0;
    // Whether a video is on screen now (the game waits for its completion).
    virtual bool IsShowing() const = 0;
    // Called every frame with real seconds: videos play on while the game's time is frozen.
    virtual void Update(float realDeltaTime) = 0;
};

// What the desktop build's video does, chosen by --ads: a video is ready and watched to the end,
// ready but closed early, or never ready.
enum class AdsMode { Watched, Closed, None };

std::optional<AdsMode> ParseAdsMode(std::string_view name);

// A stand-in network whose readiness and outcome the setting decides. A "video" lasts
// `videoSeconds` of real time, then closes with the setting's outcome. The sponsor screen drawn
// over it comes with the interface.
class SimulatedAdService : public AdService {
public:
    explicit SimulatedAdService(AdsMode mode, float videoSeconds = 1.0f);

    bool IsRewardedVideoReady() const override { return mode != AdsMode::None && !pending; }
    void ShowRewardedVideo(RewardedCompletion onClosed) override;
    bool IsShowing() const override { return static_cast<bool>(pending); }
    void Update(float realDeltaTime) override;

    // Time left of the video on screen, for the sponsor screen's countdown.
    float secondsLeft() const { return remaining; }

private:
    AdsMode mode;
    float videoSeconds;
    float remaining = 0.0f;
    RewardedCompletion pending;
};

// A test double: readiness is set by the test, a shown video waits until the test closes it.
class ScriptedAdService : public AdService {
public:
    bool ready = true;
    int showCount = 0;

    bool IsRewardedVideoReady() const override { return ready; }
    void ShowRewardedVideo(RewardedCompletion onClosed) override {
        ++showCount;
        pending = std::move(onClosed);
    }
    bool IsShowing() const override { return static_cast<bool>(pending); }
    void Update(float) override {}

    // Closes the video on screen; false when none was shown.
    bool Close(bool rewardEarned) {
        if (!pending) return false;
        RewardedCompletion done = std::move(pending);
        pending = nullptr;
        done(rewardEarned);
        return true;
    }

private:
    RewardedCompletion pending;
};

}  // namespace publisher
