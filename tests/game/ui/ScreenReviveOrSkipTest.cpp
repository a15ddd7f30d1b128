// The revive offer: the frozen game, the countdown on real time that stops at "0s" without giving
// up, the revive button's pop and the no-thanks button's fade-in, each answer (a watched video, a
// video closed early, no video ready, no-thanks) with its design events, an answer that comes
// after the offer has closed, and the deferred hide of a partial close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenReviveOrSkip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReviveOffer.h"

namespace {

// Opens the revive offer in a small world, answers it through the test's ad and analytics objects,
// and checks what is left: whether the offer is still open, the world's time scale, which objects
// are active, the outcomes raised on OnUiEndGame and the design events sent. Time is advanced by
// ticking the world in steps of 1/60 s, and those ticks must move the countdown, the pop and the
// fade although the offer holds the time scale at 0. Several tests open the same screen more than
// once, so what one opening leaves behind must not leak into the next.
constexpr float kFrame = 1.0f / 60.0f;
// kTry is expected at the tap whether or not a video is ready, kSuccess after a video watched to
// its end, and kProposed from ShowScreen.
constexpr const char* kTry = "guiClick:rewardedAd:revive:try";
constexpr const char* kSuccess = "guiClick:rewardedAd:revive:success";
constexpr const char* kProposed = "guiClick:rewardedAd:revive:proposed";
using Events = std::vector<std::string>;

// The order of the members matters, since they are built from top to bottom: the log capture comes
// first, the world before the manager and the offer that live in it, and the offer before the
// reference to its screen.
struct ReviveScreenTest : ::testing::Test {
    test_support::LogCapture quiet;
    engine::World world;
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
    test_support::ReviveOffer offer{world};
    ScreenReviveOrSkip& screen = *offer.screen;
    std::vector<bool> ends;  // OnUiEndGame's outcomes
    // Its address serves as the key of the subscription; the value isn't used.
    int owner = 0;

    void SetUp() override {
        // An overshoot, so that a pop that stopped early is seen.
        manager.animationPop = engine::AnimationCurve({{0.0f, 0.0f}, {0.7f, 1.2f}, {1.0f, 1.0f}});
        SC_UIManager::OnUiEndGame.Subscribe([this](bool won) { ends.push_back(won); }, &owner);
        // Six frames before the test body, so that the checks don't run on a world that has yet to
        // tick.
        Seconds(0.1f);
    }
    // The event is a static member and outlives the fixture, while the handler has captured the
    // fixture's address, so it has to be removed before the fixture goes.
    void TearDown() override {
        SC_UIManager::OnUiEndGame.UnsubscribeOwner(&owner);
        world.time().timeScale = 1.0f;
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so 0.35 s gives 21 ticks even if the
    // float division lands just under 21.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
    void ExpectClosed(const char* what) const {
        EXPECT_FALSE(screen.isOffering()) << what;
        EXPECT_EQ(world.time().timeScale, 1.0f) << what << ": the game's time comes back";
        for (const engine::GameObject* o : {offer.parent, offer.timer, offer.revive, offer.noThanks, offer.skip})
            EXPECT_FALSE(o->activeSelf()) << what << ": " << o->name << " hidden";
    }
};

TEST_F(ReviveScreenTest, HiddenUntilOpenedThenTheFrozenGameCountsDownToZeroAndWaits) {
    EXPECT_EQ(ScreenReviveOrSkip::Instance, &screen);
    EXPECT_FALSE(offer.parent->activeSelf()) << "the whole menu is hidden at creation";
    EXPECT_FALSE(offer.revive->activeSelf());

    // No tick runs between this call and the checks up to the design events, so the opening has to
    // freeze the game and show its objects within the call itself.
    screen.InitButton_Revive();
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(screen.isOffering());
    EXPECT_TRUE(offer.parent->activeSelf());
    EXPECT_TRUE(offer.timer->activeSelf());
    EXPECT_TRUE(offer.revive->activeSelf());
    EXPECT_FALSE(offer.skip->activeSelf()) << "the skip is the end screen's";
    EXPECT_EQ(offer.count->text, "10s");
    EXPECT_NEAR(offer.ring->fillAmount, 1.0f, 0.01f);
    EXPECT_TRUE(offer.designEvents().empty()) << "opening the offer does not go through ShowScreen";

    Seconds(0.05f);
    EXPECT_LT(offer.revive->transform().localScale().x, 0.5f) << "the revive button pops in";
    Seconds(0.3f);
    // An exact comparison, so a pop that stopped on its last in-between sample would fail.
    EXPECT_EQ(offer.revive->transform().localScale(), glm::vec3(1.0f)) << "and ends at its size";

    // The waits add up to 0.05 + 0.3 + 4.65 = 5 s, half of the ten seconds, hence "5s" and a
    // half-filled ring.
    Seconds(4.65f);  // 5 s in
    EXPECT_EQ(offer.count->text, "5s");
    EXPECT_NEAR(offer.ring->fillAmount, 0.5f, 0.01f);
    // Now 10.2 s in. Being slightly past the end, the ring must read exactly 0 and not a small
    // remainder or a negative share.
    Seconds(5.2f);
    EXPECT_EQ(offer.count->text, "0s");
    EXPECT_EQ(offer.ring->fillAmount, 0.0f);

    Seconds(3.0f);
    EXPECT_TRUE(screen.isOffering()) << "the countdown's end gives nothing up";
    EXPECT_TRUE(offer.parent->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(offer.count->text, "0s");
}

TEST_F(ReviveScreenTest, TheNoThanksButtonIsInvisibleForASecondAndFullyVisibleAfterTwo) {
    struct Case {
        const char* what;
        engine::AnimationCurve fade;
    };
    // A default-constructed curve has no keys, and the fade is then expected to run linearly. Both
    // curves pass through about one half at the middle, so the same bounds serve both.
    for (const Case& c : {Case{"the data's curve", engine::AnimationCurve::EaseInOut(0, 0, 1, 1)},
                          Case{"no curve: linear", engine::AnimationCurve{}}}) {
        screen.animationFade = c.fade;
        screen.InitButton_Revive();
        // 57 frames, three short of the second the button waits.
        Seconds(0.95f);
        EXPECT_FALSE(offer.noThanks->activeSelf()) << c.what;
        EXPECT_EQ(offer.noThanksAlpha(), 0.0f) << c.what;
        Seconds(0.55f);  // half way through the fade
        EXPECT_TRUE(offer.noThanks->activeSelf()) << c.what;
        EXPECT_GT(offer.noThanksAlpha(), 0.2f) << c.what;
        EXPECT_LT(offer.noThanksAlpha(), 0.8f) << c.what;
        // 2.05 s in all: one second of waiting, one of fading and three frames to spare.
        Seconds(0.55f);
        EXPECT_EQ(offer.noThanksAlpha(), 1.0f) << c.what;
        // Opened again (the next level's death), the button waits its second once more.
        screen.Failure();
    }
    screen.InitButton_Revive();
    Seconds(0.5f);
    EXPECT_FALSE(offer.noThanks->activeSelf());
}

TEST_F(ReviveScreenTest, EachAnswerClosesTheOfferOrLeavesItForAnotherTry) {
    struct Case {
        const char* what;
        bool videoReady;
        // Watched and Closed end a video that is playing, Unanswered is a tap with no video to
        // play, so no close follows, and NoThanks asks for no video at all.
        enum { Watched, Closed, Unanswered, NoThanks } answer;
        std::vector<bool> ends;
        Events events;
    };
    // The last two columns are the expected outcomes and events in order. An empty outcome list
    // means that the level hasn't ended, and {false} that it was lost exactly once.
    const std::vector<Case> cases = {
        {"a watched video revives", true, Case::Watched, {}, {kTry, kSuccess}},
        {"a video closed early loses the level", true, Case::Closed, {false}, {kTry}},
        {"no video ready changes nothing", false, Case::Unanswered, {}, {kTry}},
        {"no-thanks loses the level", true, Case::NoThanks, {false}, {}},
    };
    for (const Case& c : cases) {
        // The cases share one screen and one set of lists, so the records of the previous case are
        // cleared first.
        ends.clear();
        offer.analytics->events.clear();
        offer.ads->ready = c.videoReady;
        screen.InitButton_Revive();
        // Past the two seconds that the no-thanks button takes to appear, which the check on that
        // button further down relies on.
        Seconds(2.5f);
        // Kept to compare after the tap: a countdown still running would show a lower number one
        // second later.
        const std::string counted = offer.count->text;
        if (c.answer == Case::NoThanks) {
            screen.Failure();
        } else {
            screen.AdRequest();
            EXPECT_FALSE(offer.timer->activeSelf()) << c.what << ": the countdown hides at the tap";
            if (c.answer != Case::Unanswered) offer.ads->Close(c.answer == Case::Watched);
        }
        Seconds(1.0f);
        EXPECT_EQ(ends, c.ends) << c.what;
        EXPECT_EQ(offer.designEvents(), c.events) << c.what;
        if (c.answer != Case::Unanswered) {
            ExpectClosed(c.what);
            // Just the case without a video goes on from here, its offer being still open.
            continue;
        }
        EXPECT_TRUE(screen.isOffering()) << c.what;
        EXPECT_EQ(world.time().timeScale, 0.0f) << c.what << ": the game stays frozen";
        EXPECT_FALSE(offer.timer->activeSelf()) << c.what;
        EXPECT_EQ(offer.count->text, counted) << c.what << ": the countdown stays stopped";
        EXPECT_TRUE(offer.revive->activeSelf()) << c.what;
        EXPECT_TRUE(offer.noThanks->activeSelf()) << c.what;
        // Tried again once a video is ready, the same offer takes its answer.
        offer.ads->ready = true;
        screen.AdRequest();
        offer.ads->Close(true);
        // The second tap sends its own try event, so two tries stand before the one success.
        EXPECT_EQ(offer.designEvents(), (Events{kTry, kTry, kSuccess})) << c.what;
        ExpectClosed(c.what);
    }
}

TEST_F(ReviveScreenTest, AVideoThatEndsAfterNoThanksRevivesNothing) {
    screen.InitButton_Revive();
    Seconds(1.5f);
    screen.AdRequest();  // the video plays...
    screen.Failure();    // ...and no-thanks is tapped under it
    ASSERT_EQ(ends, std::vector<bool>{false});
    // The video reports a full watch after the level was given up. The offer must ignore it, or a
    // lost level would be revived as well.
    offer.ads->Close(true);
    EXPECT_EQ(ends, std::vector<bool>{false}) << "the level ends once";
    EXPECT_EQ(offer.designEvents(), Events{kTry}) << "no revive for a lost level";
    ExpectClosed("after the late answer");
    screen.Failure();
    EXPECT_EQ(ends, std::vector<bool>{false}) << "a closed offer gives up nothing more";

    // Closed within the first second, the no-thanks fade never switches its button back on.
    screen.InitButton_Revive();
    Seconds(0.3f);
    screen.Failure();
    // Runs well past the moment, one second after opening, when the fade would have switched the
    // button on.
    Seconds(2.0f);
    EXPECT_FALSE(offer.noThanks->activeSelf());
}

TEST_F(ReviveScreenTest, APartialCloseGivesTheTimeBackAtOnceAndHidesTheMenuAfterItsDelay) {
    screen.InitButton_Revive();
    Seconds(0.5f);
    screen.ResetStateEnd(true);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(screen.isOffering());
    // 18 frames, against the 21 of the delay; the next wait brings it to 24, just past the end.
    Seconds(0.3f);
    EXPECT_TRUE(offer.parent->activeSelf()) << "still shown within menuDisappearanceDelay (0.35 s)";
    Seconds(0.1f);
    EXPECT_FALSE(offer.parent->activeSelf());
    EXPECT_FALSE(offer.revive->activeSelf());

    // A new offer within the delay is not closed by the hide still pending from the last.
    screen.InitButton_Revive();
    // Closing and reopening with no tick in between leaves the first hide pending when the new
    // offer starts, and the half second that follows runs past its delay.
    screen.ResetStateEnd(true);
    screen.InitButton_Revive();
    Seconds(0.5f);
    EXPECT_TRUE(offer.parent->activeSelf());
    EXPECT_TRUE(screen.isOffering());
}

TEST_F(ReviveScreenTest, ShowScreenSendsTheProposedEventOnShowingAndHidingAlike) {
    screen.ShowScreen(true);
    EXPECT_TRUE(screen.isShown());
    screen.ShowScreen(false);
    EXPECT_FALSE(screen.isShown());
    EXPECT_EQ(offer.designEvents(), (Events{kProposed, kProposed}));
    EXPECT_FALSE(screen.isOffering()) << "showing the screen is not opening the offer";
}

TEST_F(ReviveScreenTest, APopEndsAtFullSizeWhateverItsLengthAndStopsWithItsObject) {
    // A length of zero leaves no time to animate, yet the button must still end at full size.
    for (const float duration : {0.0f, 0.3f}) {
        engine::GameObject& button = world.CreateGameObject("Button");
        // Starts inactive and at zero scale, so both the activation and the final size have to
        // come from the pop.
        button.SetActive(false);
        button.transform().SetLocalScale(glm::vec3(0.0f));
        screen.StartCoroutine(manager.ObjectPop(duration, engine::MakeHandle(button)));
        // Checked before a tick: the coroutine switches the button on as soon as it is started.
        EXPECT_TRUE(button.activeSelf()) << duration;
        Seconds(duration + 0.05f);
        EXPECT_EQ(button.transform().localScale(), glm::vec3(1.0f)) << duration;
    }
    engine::GameObject& gone = world.CreateGameObject("Gone");
    screen.StartCoroutine(manager.ObjectPop(0.3f, engine::MakeHandle(gone)));
    // The button goes while its pop is under way. The coroutine runs on the screen and not on the
    // button, so it is still there to find its handle's object gone.
    world.DestroyImmediate(gone);
    Seconds(0.5f);  // nothing to scale: the pop ends quietly
    EXPECT_TRUE(quiet.errors.empty());
}

}  // namespace
