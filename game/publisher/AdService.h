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

// What the desktop build's video does. --ads scripts it: a video is ready and watched to the end,
// ready but closed early, or never ready. Without --ads the window shows the sponsor panel and the
// player decides (Panel); a headless run has no one to decide and counts videos as watched.
enum class AdsMode { Watched, Closed, None, Panel };

// The --ads names: "watched", "closed", "none". Panel has none: it is what no --ads means in the
// window.
std::optional<AdsMode> ParseAdsMode(std::string_view name);

// The desktop's network, with no network behind it. A "video" lasts `videoSeconds` of real time.
// Scripted (Watched, Closed) it then closes with the script's outcome and nothing is drawn. In the
// Panel mode it is our own sponsor card, drawn by SponsorPanel: it counts as watched when its time
// has run out, and a CloseEarly() before that (the panel's close button) counts as not watched.
class SimulatedAdService : public AdService {
public:
    // The sponsor card's length: long enough to read it, short enough for a revive offer.
    static constexpr float kPanelSeconds = 5.0f;
    // A scripted video's length: a real second, so that tests and the bot see the frozen game wait.
    static constexpr float kScriptedSeconds = 1.0f;

    explicit SimulatedAdService(AdsMode mode, float videoSeconds = kScriptedSeconds);

    bool IsRewardedVideoReady() const override { return mode != AdsMode::None && !pending; }
    void ShowRewardedVideo(RewardedCompletion onClosed) override;
    bool IsShowing() const override { return static_cast<bool>(pending); }
    void Update(float realDeltaTime) override;

    // The player closes the video before its end: not earned. Nothing when none is showing, so a
    // close that comes with the end (the same frame) cannot answer twice.
    void CloseEarly();

    // Whether the player's panel draws this video (the Panel mode).
    bool showsPanel() const { return mode == AdsMode::Panel; }
    // Time left of the video on screen, and its whole length, for the sponsor panel's countdown.
    float secondsLeft() const { return remaining; }
    float videoLength() const { return videoSeconds; }

private:
    void Finish(bool earned);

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
