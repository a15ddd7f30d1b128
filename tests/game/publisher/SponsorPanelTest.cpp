// The sponsor panel: the desktop's rewarded video as our own card. Watched to the end it earns the
// reward, closed early it does not, each answered once; it counts down on real time under a frozen
// game; scripted videos (--ads, headless) never draw it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/publisher/AdService.h"
#include "game/publisher/SponsorPanel.h"
#include "game/services/AdActionManager.h"
#include "game/services/SdkManager.h"
#include "tests/support/BootedGame.h"

namespace {

// Tests the rewarded video at three levels: the simulated service alone, the countdown's rounding,
// and the booted game with its panel. The service is stepped by hand and its answers are gathered
// in a list, so a missing or doubled answer gives a wrong list. The fixture steps the world in
// fixed frames and records AdActionManager's callbacks in outcome; its tests call Boot first,
// because asking and tapping need the scene.
constexpr float kFrame = 1.0f / 60.0f;
// Resolved by Object, so the path is relative to PublisherCanvas.
constexpr const char* kClose = "SponsorPanel/Parent/SponsorClose";

TEST(SponsorVideo, ThePanelsVideoIsWatchedAtItsEndOrNotWhenClosedEarlyAndAnswersOnce) {
    struct Case {
        float closeAfter;  // real seconds before the close button, < 0: never
        // The whole list is compared, so a second call of the callback fails the case too.
        std::vector<bool> answers;
    };
    const std::vector<Case> cases = {
        {-1.0f, {true}},  // watched through
        {0.5f, {false}},  // closed at once
        {4.9f, {false}},  // closed just before the end still earns nothing
    };
    for (const Case& c : cases) {
        publisher::SimulatedAdService video(publisher::AdsMode::Panel, 5.0f);
        ASSERT_TRUE(video.showsPanel());
        std::vector<bool> answers;
        video.ShowRewardedVideo([&answers](bool earned) { answers.push_back(earned); });
        EXPECT_FALSE(video.IsRewardedVideoReady()) << "one video at a time";
        float played = 0.0f;
        // 360 frames are six seconds, one more than the video lasts, which leaves time for a wrong
        // second answer.
        for (int i = 0; i < 360; ++i) {
            // Once the time is reached this closes again on every later frame; only the first
            // close may answer.
            if (c.closeAfter >= 0.0f && played >= c.closeAfter) video.CloseEarly();
            video.Update(kFrame);
            played += kFrame;
        }
        video.CloseEarly();  // a close after the answer answers nothing
        EXPECT_EQ(answers, c.answers) << "closed after " << c.closeAfter;
        EXPECT_TRUE(video.IsRewardedVideoReady()) << "free for the next offer";
    }
    publisher::SimulatedAdService scripted(publisher::AdsMode::Watched);
    EXPECT_FALSE(scripted.showsPanel()) << "a scripted outcome draws no panel";
}

TEST(SponsorVideo, TheCountdownShowsWholeSecondsRoundedUp) {
    struct Case {
        float left;
        int shown;
    };
    // A started second counts as whole, so 0.2 still shows 1, and a slight overshoot to -0.01
    // shows 0.
    for (const Case c : {Case{5.0f, 5}, Case{4.99f, 5}, Case{4.0f, 4}, Case{0.2f, 1}, Case{0.0f, 0}, Case{-0.01f, 0}})
        EXPECT_EQ(SponsorPanel::CountdownNumber(c.left), c.shown) << c.left;
}

// The shipped scene booted with the given video mode; touches reach the widgets first.
class ShippedSponsor : public test_support::BootedGame {
protected:
    void Boot(publisher::AdsMode mode) {
        config.adsMode = mode;
        world.AddSystem<engine::EventSystem>();
        BootGameIn("English");
        Seconds(0.05f);
        SDKs::Manager::OnGDPRResult(true);
        ASSERT_NE(SponsorPanel::Instance, nullptr);
    }
    void Seconds(float s) {
        // Rounds to the nearest frame: 0.05 s gives 3 and 0.6 s gives 36, where plain truncation
        // could lose a frame to float error.
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
    engine::GameObject& Object(const std::string& path) const {
        return world.Find("PublisherCanvas")->transform().Find(path)->gameObject();
    }
    void Ask() {
        AdActionManager::AskForAd([this] { outcome.push_back("planned"); }, [this] { outcome.push_back("cancel"); });
    }
    void Tap(const std::string& path) {
        glm::vec2 corners[4];
        Object(path).GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const glm::vec2 at = (corners[0] + corners[2]) * 0.5f;
        // Press and release each get their own tick, so a tap moves the world on by two frames.
        input.Press(0, at);
        world.Tick(kFrame);
        input.Release(0, at);
        world.Tick(kFrame);
    }
    bool Shown() const { return SponsorPanel::Instance->isShown(); }

    // Initialized after the base class, so world already exists, and before Boot adds the
    // EventSystem.
    engine::Input& input = world.AddSystem<engine::Input>();
    std::vector<std::string> outcome;
};

TEST_F(ShippedSponsor, ItCountsDownOnRealTimeUnderAFrozenGameAndItsCloseButtonLosesTheReward) {
    Boot(publisher::AdsMode::Panel);
    EXPECT_FALSE(Shown()) << "hidden until a video is asked for";
    world.time().timeScale = 0.0f;  // as the revive offer freezes the game
    Ask();
    Seconds(1.0f);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Object("SponsorPanel/Parent/Countdown/Count").GetComponent<engine::Text>()->text, "4");
    // Four of five seconds left fill 4/5 = 0.8 of the ring; the tolerance of 0.02 is a tenth of a
    // second, or six frames.
    EXPECT_NEAR(Object("SponsorPanel/Parent/Countdown/Ring").GetComponent<engine::Image>()->fillAmount, 0.8f, 0.02f);
    EXPECT_EQ(Object("SponsorPanel/Parent/SponsorClose/Label").GetComponent<engine::Text>()->text, "Close");
    EXPECT_TRUE(outcome.empty());
    Tap(kClose);
    EXPECT_EQ(outcome, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(Shown());

    // A second video after a closed one must run its full length again: 4.5 s is not enough, 5.1 s
    // is.
    outcome.clear();
    Ask();
    Seconds(4.5f);
    EXPECT_TRUE(outcome.empty()) << "the card runs its five seconds";
    Seconds(0.6f);
    EXPECT_EQ(outcome, std::vector<std::string>{"planned"}) << "watched to the end";
    Seconds(0.05f);
    EXPECT_FALSE(Shown());
}

TEST_F(ShippedSponsor, AScriptedVideoDrawsNoPanel) {
    Boot(publisher::AdsMode::Watched);
    Ask();
    // Checked on each of the 70 frames, since a panel that flashed up briefly would be missed at
    // the end.
    for (int i = 0; i < 70; ++i) {
        world.Tick(kFrame);
        EXPECT_FALSE(Shown());
    }
    EXPECT_EQ(outcome, std::vector<std::string>{"planned"});
}

}  // namespace
