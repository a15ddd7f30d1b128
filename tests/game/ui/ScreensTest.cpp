// The screens: showing and hiding by name through the content under "Parent", the start screen's
// bonus banner and its pulse, and the shipped UI scene as the game boots it (the screens hidden or
// shown at load, the texts in the player's language, the rating popup on reaching level 4 and its
// close button, the streak of lost levels and the revive offer with its buttons).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_SettingScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "game/ui/ScreenReviveOrSkip.h"
#include "game/ui/StartScreen.h"
#include "tests/support/BootedGame.h"
#include "tests/support/EndScreenTaps.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Exercises the screens at two depths: small worlds built by hand with MakeScreen and BonusBanner,
// then the whole game booted by ShippedUi, where objects are reached by their canvas path. Control
// goes in through SC_UIManager's calls, raised events, a button's Click or a tap, and the checks
// read back visibility, label text and counters. The booted tests work on static state (the save
// container, the manager, the loss streak), so order matters: boot, write the saved level, raise
// the event that reads it, then tick a frame before reading a label.
constexpr float kFrame = 1.0f / 60.0f;

// A screen root with its content child, as the UI scene holds one.
template <class T>
T& MakeScreen(engine::World& world, const char* object, const char* screenName) {
    engine::GameObject& root = world.CreateGameObject(object);
    // The child is created before the component because a screen looks for "Parent" as it is
    // added: the Broken test below finds the error logged straight after AddComponent.
    world.CreateGameObject("Parent", &root.transform());
    T& screen = root.AddComponent<T>();
    // Lookups compare this name, not the object's: "First" and "Second" can therefore both answer
    // to "Popup".
    screen.s_screen_name = screenName;
    return screen;
}

TEST(Screens, ANameShowsAndHidesTheFirstScreenBearingItThroughItsContentOnly) {
    engine::World world;
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
    SC_UI_Screen& first = MakeScreen<SC_UI_Screen>(world, "First", "Popup");
    SC_UI_Screen& second = MakeScreen<SC_UI_Screen>(world, "Second", "Popup");
    SC_UI_Screen& other = MakeScreen<SC_UI_Screen>(world, "Other", "Other");
    // The order of this list decides which of two equal names wins, so `first` has to stand before
    // `second`.
    manager.li_screens = {engine::MakeHandle(first), engine::MakeHandle(second), engine::MakeHandle(other)};
    // A screen with its content child starts shown, as "Fine" does in the next test, so all three
    // are hidden to give the checks a known start.
    for (SC_UI_Screen* s : {&first, &second, &other}) s->ShowScreen(false);

    SC_UIManager::StaticShowScreen(true, "Popup");
    EXPECT_TRUE(first.isShown());
    EXPECT_FALSE(second.isShown()) << "only the first screen of the list bearing the name";
    EXPECT_TRUE(first.gameObject().activeSelf()) << "the root, and the sequences it runs, stay on";
    SC_UIManager::StaticShowScreen(true, "popup");  // names are case-sensitive
    SC_UIManager::StaticShowScreen(true, "Missing");
    EXPECT_FALSE(second.isShown());
    EXPECT_FALSE(other.isShown());
    manager.HideScreen("Popup");
    EXPECT_FALSE(first.isShown());
    manager.ShowScreen("Other");
    EXPECT_TRUE(other.isShown());

    // `other` is left shown on purpose: if the static call still reached a screen after the
    // manager's destruction, the hide below would be visible.
    world.DestroyImmediate(manager.gameObject());
    SC_UIManager::StaticShowScreen(false, "Other");  // no manager: nothing happens
    EXPECT_TRUE(other.isShown());
}

TEST(Screens, AScreenWithoutItsContentChildIsNamedAndTheOthersStillWork) {
    // Declared before the world so that it already captures when AddComponent logs the fault.
    test_support::LogCapture log;
    engine::World world;
    SC_UI_Screen& broken = world.CreateGameObject("Broken").AddComponent<SC_UI_Screen>();
    // The check's own line, then the fault that switches the screen off: both say what to fix.
    ASSERT_FALSE(log.errors.empty());
    const std::string& fault = log.errors.back();
    EXPECT_NE(fault.find("\"Broken\" needs a child named \"Parent\""), std::string::npos) << fault;
    // Showing must stay callable on a screen without content, and must not make it report itself
    // shown.
    broken.ShowScreen(true);
    EXPECT_FALSE(broken.isShown());
    EXPECT_TRUE(MakeScreen<SC_UI_Screen>(world, "Fine", "Fine").isShown());
}

struct BonusBanner : ::testing::Test {
    engine::World world;
    StartScreen& screen = MakeScreen<StartScreen>(world, "StartScreen", "StartScreen");
    // Members initialise in declaration order, and this lookup needs it: `screen` must already
    // have built "StartScreen" and its "Parent" in `world`.
    engine::Text& banner = world.CreateGameObject("Bonus", world.Find("StartScreen")->transform().Find("Parent"))
                               .AddComponent<engine::Text>();

    void SetUp() override { screen.txt_bonusLevel = engine::MakeHandle(banner); }
    // The largest scale the banner reaches over `seconds`.
    float Peak(float seconds) {
        float peak = 0.0f;
        // Adding 0.5 rounds to the nearest frame, since the float quotient may land just under a
        // whole number: 0.7 s gives 42 frames, where plain truncation could give 41.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            world.Tick(kFrame);
            // Sampled after each tick, so the scale at the moment of the call does not count; x
            // stands for all three axes.
            peak = std::max(peak, banner.transform().localScale().x);
        }
        return peak;
    }
};

TEST_F(BonusBanner, ShowsOnlyOnBonusLevelsPulsingToATenthLargerAndBack) {
    screen.ShowBonusText(true);
    EXPECT_TRUE(banner.gameObject().activeSelf());
    EXPECT_NEAR(Peak(0.7f), 1.1f, 1e-3f) << "up over 0.7 s";
    // 42 frames are the 0.7 s of the way down, so the pulse has run one full cycle of 1.4 s when
    // the scale is read.
    for (int i = 0; i < 42; ++i) world.Tick(kFrame);
    EXPECT_NEAR(banner.transform().localScale().x, 1.0f, 1e-3f) << "and back over 0.7 s";
    // 2.8 s are two more cycles, which a pulse that ran only once would spend at 1.0.
    EXPECT_NEAR(Peak(2.8f), 1.1f, 1e-3f) << "forever";

    screen.ShowBonusText(false);
    EXPECT_FALSE(banner.gameObject().activeSelf());
    EXPECT_EQ(banner.transform().localScale(), glm::vec3(1.0f)) << "a hidden banner stops its pulse at rest";
    // Compared exactly, without a tolerance: once hidden, nothing may move the scale at all during
    // 60 frames.
    EXPECT_EQ(Peak(1.0f), 1.0f);
}

TEST_F(BonusBanner, OneBonusLevelAfterAnotherPulsesOnceNotTwice) {
    screen.ShowBonusText(true);
    // Called for its ticks alone: 21 frames leave the pulse under way, so the second call meets a
    // banner that is already enlarged.
    Peak(0.35f);  // half way up
    screen.ShowBonusText(true);
    // 3 s cover two whole cycles, enough for a leftover first pulse to meet the second at its
    // peak.
    EXPECT_NEAR(Peak(3.0f), 1.1f, 1e-3f) << "two pulses would stack past 1.1";
}

// ---- the shipped UI scene, booted with the game ---------------------------------------------------

struct ShippedUi : test_support::BootedGame {
    // Must run before a test touches the manager or the canvas. An ASSERT returns only from the
    // function it stands in, so a failure here ends Boot and the calling test carries on.
    void Boot(const std::string& language) {
        BootGameIn(language);
        for (int i = 0; i < 3; ++i) world.Tick(kFrame);
        // A player who has answered the consent dialog: it lies over every screen until then.
        SDKs::Manager::OnGDPRResult(true);
        world.Tick(kFrame);
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        ASSERT_NE(LevelManager::Instance, nullptr);
    }
    engine::GameObject& Object(const char* path) const { return CanvasObject(path); }
    // The object must carry a Text itself; a button's caption usually sits on a "Label" child, so
    // the path has to go down to it. The reference points into the component and follows later
    // changes.
    const std::string& TextOf(const char* path) const { return Object(path).GetComponent<engine::Text>()->text; }
    // Asks for the base type, which also finds derived screens: for "Parameters" it returns the
    // SC_SettingScreen.
    SC_UI_Screen& Screen(const char* path) const { return *Object(path).GetComponent<SC_UI_Screen>(); }
};

TEST_F(ShippedUi, TheStartScreenShowsAtLoadTheOthersWaitAndTheBannerReadsInThePlayersLanguage) {
    Boot("English");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(quiet.errors.empty()) << quiet.errors.front();
    SC_UIManager& manager = *SC_UIManager::Instance;
    ASSERT_NE(manager.start_screen.Get(), nullptr);
    ASSERT_NE(manager.sc_endScreen.Get(), nullptr);
    EXPECT_TRUE(manager.start_screen->isShown());
    EXPECT_FALSE(manager.sc_endScreen->isShown());
    EXPECT_FALSE(Screen("Parameters").isShown());
    EXPECT_FALSE(Screen("NotationScreen").isShown());
    EXPECT_EQ(&Screen("Parameters"), SC_SettingScreen::instance);
    EXPECT_FALSE(Object("CoinOnScreen").activeSelf()) << "until the first coin";

    EXPECT_FALSE(Object("StartScreen/Parent/BonusLevel").activeSelf()) << "level 1 is a regular level";
    // Written before the reset is raised, because the banner is decided at that moment; the switch
    // shows without a tick, while the text needs one.
    SaveManager::saveContainer.progression.i_level = 6;
    GameManager::OnGameReset.Raise();
    EXPECT_TRUE(Object("StartScreen/Parent/BonusLevel").activeSelf());
    world.Tick(kFrame);  // a label's text client starts with its label's first frame on screen
    EXPECT_EQ(TextOf("StartScreen/Parent/BonusLevel"), "Bonus level!");
}

TEST_F(ShippedUi, TextsFollowTheLanguage) {
    Boot("German");
    SaveManager::saveContainer.progression.i_level = 6;
    GameManager::OnGameReset.Raise();
    // This popup is hidden at load, and its labels need a frame on screen before they hold their
    // translated text.
    SC_UIManager::StaticShowScreen(true, "NotationScreen");
    world.Tick(kFrame);
    EXPECT_EQ(TextOf("StartScreen/Parent/BonusLevel"), "Bonuslevel!");
    EXPECT_EQ(TextOf("NotationScreen/Parent/Panel/Later/Label"), "Später");
    EXPECT_EQ(TextOf("NotationScreen/Parent/Panel/Message"), "Gib uns 5 Sterne!\nDas hilft uns sehr.")
        << "the underscore is a line break";
}

TEST_F(ShippedUi, TheRatingPopupShowsOnReachingLevelFourAndItsButtonClosesIt) {
    Boot("English");
    // ProgressToNextLevel adds one, so starting from 3 reaches exactly 4.
    SaveManager::saveContainer.progression.i_level = 3;
    LevelManager::Instance->ProgressToNextLevel();
    ASSERT_TRUE(Screen("NotationScreen").isShown());
    world.Tick(kFrame);
    EXPECT_EQ(TextOf("NotationScreen/Parent/Panel/Title"), "Enjoying Dunk Dash?");
    // Click runs the button's handler directly, without touch input, and the popup is hidden
    // before any further tick.
    Object("NotationScreen/Parent/Panel/Later").GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Screen("NotationScreen").isShown());

    LevelManager::Instance->ProgressToNextLevel();  // reaching level 5
    EXPECT_FALSE(Screen("NotationScreen").isShown());
}

TEST_F(ShippedUi, TheLevelEndsCountTheLostLevelsInARowThatTheReviveOfferReads) {
    Boot("English");
    SC_UIManager& manager = *SC_UIManager::Instance;
    EXPECT_EQ(SC_EndScreen::countGameOvers, 0) << "a launch starts with no streak";
    manager.EndGame(false);
    // Two losses, not one, tell a reset from a decrement: the win must take 2 to 0, and a step
    // down would leave 1.
    manager.EndGame(false);
    EXPECT_EQ(SC_EndScreen::countGameOvers, 2);
    manager.EndGame(true);
    EXPECT_EQ(SC_EndScreen::countGameOvers, 0);
}

// The revive offer as the shipped scene draws it, in each language a test boots.
class ShippedRevive : public ShippedUi, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ShippedRevive, ItWaitsHiddenAndOpensWithItsTextsAndItsTwoButtonsAnswerIt) {
    const std::vector<std::string>& texts = GetParam();  // language, title, revive, no-thanks
    Boot(texts[0]);
    ScreenReviveOrSkip* offer = ScreenReviveOrSkip::Instance;
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isShown());
    std::vector<bool> ends;
    // The event is static and the lambda refers to a local, so the subscription must end before
    // this test returns. Only EXPECTs follow, which do not return early, so the unsubscribing at
    // the end is reached.
    SC_UIManager::OnUiEndGame.Subscribe([&ends](bool won) { ends.push_back(won); }, &ends);

    // Both answers go through the same offer object, so the second pass also shows that an
    // answered offer can open again.
    for (const char* answer : {"Parent/NoThanks", "Parent/Revive"}) {
        offer->InitButton_Revive();
        for (int i = 0; i < 130; ++i) world.Tick(kFrame);  // the no-thanks button's second and fade
        EXPECT_EQ(TextOf("ReviveScreen/Parent/Title"), texts[1]);
        EXPECT_EQ(TextOf("ReviveScreen/Parent/Revive/Label"), texts[2]);
        // The no-thanks button carries its text on its own object, unlike Revive, which has a
        // "Label" child.
        EXPECT_EQ(TextOf("ReviveScreen/Parent/NoThanks"), texts[3]);
        // The value belongs to this moment, 130 frames or about 2.2 s after opening; a different
        // wait above may need a different count.
        EXPECT_EQ(TextOf("ReviveScreen/Parent/Timer/Count"), "8s");
        EXPECT_TRUE(Object("ReviveScreen/Parent/NoThanks").activeSelf());
        EXPECT_FALSE(Object("ReviveScreen/Parent/Skip").activeSelf());
        Object((std::string("ReviveScreen/") + answer).c_str()).GetComponent<engine::Button>()->Click();
        for (int i = 0; i < 70; ++i) world.Tick(kFrame);  // a headless video lasts a real second
        EXPECT_FALSE(offer->isOffering()) << answer;
        EXPECT_FALSE(offer->isShown()) << answer;
        EXPECT_EQ(world.time().timeScale, 1.0f) << answer;
    }
    // One entry for two answers: the first pass pushes false and the second pushes nothing.
    EXPECT_EQ(ends, std::vector<bool>{false}) << "no-thanks loses the level, the watched video does not";
    SC_UIManager::OnUiEndGame.UnsubscribeOwner(&ends);
}

// The first string doubles as the test's name suffix, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedRevive,
                         ::testing::Values(std::vector<std::string>{"English", "Continue?", "Revive", "No thanks"},
                                           std::vector<std::string>{"German", "Weiterspielen?", "Wiederbeleben",
                                                                    "Nein danke"}),
                         [](const auto& info) { return info.param[0]; });

}  // namespace

TEST_F(ShippedUi, TheStartScreenGoesWhenTheLevelStartsAndComesBackWithTheNextLevel) {
    // This test collects through a real touch instead of Click, so it needs the input system, and
    // the consent dialog that Boot answers must be out of the way.
    engine::Input& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::EventSystem>();  // touches reach the widgets first, as in the game
    Boot("English");
    SC_UIManager& manager = *SC_UIManager::Instance;
    SaveManager::saveContainer.progression.i_level = 6;
    GameManager::OnGameReset.Raise();
    ASSERT_TRUE(manager.start_screen->isShown());
    SC_UIManager::OnUiStartGame.Raise();
    EXPECT_FALSE(manager.start_screen->isShown()) << "the bonus banner must not stay over the play";

    manager.EndGame(true);
    // The tap has to land for the rest to mean anything, hence ASSERT: without a collection no
    // next level would be prepared.
    ASSERT_TRUE(test_support::TapCollect(world, input, kFrame));
    for (int i = 0; i < 130; ++i) world.Tick(kFrame);  // the collection's pause and fade to black
    EXPECT_TRUE(manager.start_screen->isShown()) << "the next level waits on its start screen";
}
