// The screen manager's transitions under the fade screen: the fades themselves (on real time, by
// their curve, a duration of 0 ending on its first frame), the collect sequence's branches (a full
// set of keys or not, won or lost, a pending league promotion, the coin flight waited for, one
// collection at a time), the next-match and skip paths, and the screens of a level's start and end
// with its analytics events. Over the booted game: the fade takes every touch while it shows, and
// a full set of keys leads through the chest screen back to the start screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/meta/KeyScreen.h"
#include "game/publisher/AnalyticsService.h"
#include "game/save/SaveManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_FadeScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "tests/support/LogCapture.h"

namespace {

// The fixed step of every tick in these tests, so a wait turns into a frame count: the 0.5 s fades
// take 30 ticks and the 1.5 s pause takes 90.
constexpr float kFrame = 1.0f / 60.0f;

// The object and its screen carry the same name, so world lookups and the manager's ShowScreen by
// name agree. The child exists before the component is added, so it is there from the component's
// first moment. The world owns the result; the reference lasts only as long as the object.
template <class T>
T& MakeScreen(engine::World& world, const char* name) {
    engine::GameObject& root = world.CreateGameObject(name);
    world.CreateGameObject("Parent", &root.transform());
    T& screen = root.AddComponent<T>();
    screen.s_screen_name = name;
    return screen;
}

// The Image sits on the child, and that is where the tests read the fade's colour and alpha from.
SC_FadeScreen& MakeFade(engine::World& world) {
    engine::GameObject& root = world.CreateGameObject("FadeScreen");
    world.CreateGameObject("Parent", &root.transform()).AddComponent<engine::Image>();
    return root.AddComponent<SC_FadeScreen>();
}

// A fade screen with a straight curve, so the alpha reads as the share of the duration gone.
struct Fades : ::testing::Test {
    // Member order matters: the fade is built inside the world, and the image is then looked up on
    // the object the fade's initializer made.
    engine::World world;
    SC_FadeScreen& fade = MakeFade(world);
    const engine::Image& image =
        *world.Find("FadeScreen")->transform().Find("Parent")->gameObject().GetComponent<engine::Image>();
    bool ended = false;

    void SetUp() override {
        fade.ac_fadeScreen = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        fade.ShowScreen(false);
    }
    // Wraps the sequence so that the flag goes up only once the whole of it has finished, not when
    // it merely yields.
    engine::Co Run(engine::Co sequence) {
        co_await sequence;
        ended = true;
    }
    void Start(engine::Co sequence) {
        // Cleared before the coroutine starts, because a sequence of duration 0 runs to its end
        // inside StartCoroutine; clearing it afterwards would wipe out that result.
        ended = false;
        fade.StartCoroutine(Run(std::move(sequence)));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
};

TEST_F(Fades, FollowTheirCurveOnRealTimeAndEndAtTheirFinalAlpha) {
    world.time().timeScale = 0.0f;  // a frozen game (the revive offer) still fades
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Start(fade.FadeOut(0.5f, red));
    EXPECT_TRUE(fade.isShown());
    // 15 of 30 frames give an alpha of 0.5. One frame moves it by 1/30, about 0.033, so the
    // tolerance of 0.04 allows for being a single frame early or late.
    Frames(15);
    EXPECT_NEAR(image.color.a, 0.5f, 0.04f);
    EXPECT_EQ(glm::vec3(image.color), glm::vec3(1.0f, 0.0f, 0.0f)) << "the given colour's red, green and blue";
    EXPECT_FALSE(ended);
    // 31 frames in all, one more than the 0.5 s needs, so rounding in the summed time cannot leave
    // the fade a frame short.
    Frames(16);
    EXPECT_TRUE(ended);
    EXPECT_EQ(image.color.a, 1.0f);
    EXPECT_TRUE(fade.isShown()) << "the screen stays covered until a fade-in";

    Start(fade.FadeIn(0.5f, red));
    // 8 of 30 frames leave 1 - 0.267 = 0.733, within the tolerance around 0.75; the 23 that follow
    // again make 31.
    Frames(8);
    EXPECT_NEAR(image.color.a, 0.75f, 0.04f);
    Frames(23);
    EXPECT_TRUE(ended);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_FALSE(fade.isShown()) << "a fade-in switches its content off";
}

TEST_F(Fades, ADurationOfZeroEndsOnItsFirstFrame) {
    Start(fade.FadeOut(0.0f, SC_UIManager::kFadeColour));
    // No tick has run since Start, so both the final colour and the end must come from the
    // coroutine's first run.
    EXPECT_TRUE(ended) << "no frame waited";
    EXPECT_EQ(image.color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(fade.isShown());
    Start(fade.FadeIn(0.0f, SC_UIManager::kFadeColour));
    EXPECT_TRUE(ended);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_FALSE(fade.isShown());
}

TEST_F(Fades, ACurveWithoutKeysRunsStraightAndOneOvershootingIsHeldToTheRange) {
    fade.ac_fadeScreen.ClearKeys();
    EXPECT_FLOAT_EQ(fade.Cover(0.3f), 0.3f);
    // Below 0 after the start, past 1 before the end.
    fade.ac_fadeScreen = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, -4.0f}, {1.0f, 1.0f, -4.0f, 0.0f}});
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        EXPECT_GE(fade.Cover(t), 0.0f);
        EXPECT_LE(fade.Cover(t), 1.0f);
    }
}

// ---- the collect sequence ------------------------------------------------------------------------

// Every screen the collection names, a fade screen, and a manager that finds it by its type.
struct Transitions : ::testing::Test {
    engine::World world;
    SC_FadeScreen& fade = MakeFade(world);
    std::vector<SC_UI_Screen*> screens;
    SC_UIManager* manager = nullptr;
    // A handle and not a reference, since one test destroys the fade screen and Alpha must then
    // notice that the image is gone.
    engine::Handle<engine::Image> image;
    // The save container is static and outlives each fixture, so the keys and coins found here are
    // put back in TearDown.
    int savedKeys = 0, savedCoins = 0;

    // What each raise of OnCollectMid saw.
    struct Mid {
        // Taken while the event is being raised, because the screens and the alpha change again
        // right after it and could not be checked later.
        bool won;
        float alpha;
        bool endScreenShown;
    };
    std::vector<Mid> mids;
    int starts = 0;
    float alphaAtStart = -1.0f;

    void SetUp() override {
        for (const char* name :
             {"StartScreen", "EndScreen", "HUDLow", "HUDHigh", "KeyScreen", "EndScreenTeamMatch", "TournamentScreen"})
            screens.push_back(&MakeScreen<SC_UI_Screen>(world, name));
        manager = &world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
        // The fade is left out of this list, so hiding the listed screens does not touch it.
        for (SC_UI_Screen* s : screens) manager->li_screens.push_back(engine::MakeHandle(*s));
        image = engine::MakeHandle(
            *world.Find("FadeScreen")->transform().Find("Parent")->gameObject().GetComponent<engine::Image>());
        fade.ShowScreen(false);
        savedKeys = SaveManager::saveContainer.progression.i_key;
        savedCoins = SaveManager::saveContainer.progression.i_Coins;
        // A known starting sum: a league bonus of 250 must end at 350, and no bonus must leave
        // 100.
        SaveManager::saveContainer.progression.i_Coins = 100;
        // The events are static, so each subscription names this fixture as its owner; TearDown
        // removes them by that owner, or a later test's raise would call into a destroyed fixture.
        SC_UIManager::OnCollectMid.Subscribe(
            [this](bool won) {
                mids.push_back({won, Alpha(), Shown("EndScreen")});
            },
            this);
        SC_UIManager::OnUiStartGame.Subscribe(
            [this] {
                ++starts;
                alphaAtStart = Alpha();
            },
            this);
        // One tick before a test acts, so whatever the components do on their first frame is
        // already behind them.
        Frames(1);
    }
    void TearDown() override {
        SC_UIManager::OnCollectMid.UnsubscribeOwner(this);
        SC_UIManager::OnUiStartGame.UnsubscribeOwner(this);
        SaveManager::saveContainer.progression.i_key = savedKeys;
        SaveManager::saveContainer.progression.i_Coins = savedCoins;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // Rounds to the nearest frame: 1.9 s over 1/60 may come out just under 114, and a plain cast
    // would then drop a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    // The fade's alpha; -1 once the fade screen is gone.
    float Alpha() const { return image ? image->color.a : -1.0f; }
    // A name that is not in the list reads as not shown.
    bool Shown(const std::string& name) const {
        for (const SC_UI_Screen* s : screens)
            if (s->s_screen_name == name) return s->isShown();
        return false;
    }
    // The screens as a level's end leaves them: the end screen over both HUDs.
    void LevelEnded() {
        for (SC_UI_Screen* s : screens) s->ShowScreen(false);
        for (const char* name : {"EndScreen", "HUDLow", "HUDHigh"}) manager->ShowScreen(name);
    }
};

struct CollectCase {
    int keys;
    bool won;
};

// GoogleTest finds this by the argument's type and prints a failing case as, for example, "3
// key(s), won" in place of its raw bytes.
std::ostream& operator<<(std::ostream& os, const CollectCase& c) {
    return os << c.keys << " key(s), " << (c.won ? "won" : "lost");
}

class CollectByKeys : public Transitions, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectByKeys, ResetsUnderTheBlackScreenThenComesBackOnTheChestScreenOnlyOnAFullSet) {
    const CollectCase c = GetParam();
    SaveManager::saveContainer.progression.i_key = c.keys;
    LevelEnded();
    ASSERT_TRUE(manager->StartCollect(c.won));
    // 114 frames, where the pause takes 90 and the fade is still running; the 12 frames after it
    // reach 126, past the black point and before the fade-in has finished.
    Seconds(1.9f);  // the 1.5 s pause and most of the fade
    EXPECT_TRUE(mids.empty()) << "not before the screen is black";
    Seconds(0.2f);
    // Fatal on a wrong count, since the next lines read the first entry.
    ASSERT_EQ(mids.size(), 1u);
    EXPECT_EQ(mids[0].won, c.won);
    EXPECT_EQ(mids[0].alpha, 1.0f) << "the game resets under a fully black screen";
    EXPECT_TRUE(mids[0].endScreenShown) << "and the end screen goes after the reset";

    // Three keys make the full set, and the result of the level plays no part in the choice.
    const bool chest = c.keys == 3;
    EXPECT_EQ(Shown("KeyScreen"), chest);
    EXPECT_EQ(Shown("HUDLow"), chest) << "the chest screen keeps the coin counter";
    EXPECT_EQ(Shown("StartScreen"), !chest);
    for (const char* gone : {"EndScreen", "HUDHigh", "EndScreenTeamMatch", "TournamentScreen"})
        EXPECT_FALSE(Shown(gone)) << gone;
    EXPECT_TRUE(fade.isShown());
    EXPECT_TRUE(manager->IsCollecting());

    // 42 frames against the 36 that the hold and the fade-in need, which leaves room for the
    // frames already spent under black.
    Seconds(0.7f);  // 0.1 s under black, the 0.5 s fade in
    EXPECT_FALSE(fade.isShown());
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(manager->IsCollecting());
    EXPECT_EQ(mids.size(), 1u);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 100) << "no league bonus without a board";
}

// The incomplete sets 0, 1 and 2 must all lead to the start screen; the full set is run both won
// and lost to show that the result does not matter.
INSTANTIATE_TEST_SUITE_P(Keys, CollectByKeys,
                         ::testing::Values(CollectCase{0, true}, CollectCase{1, false}, CollectCase{2, true},
                                           CollectCase{3, true}, CollectCase{3, false}));

// The later screens' pieces, recorded in the order the collection calls them, with the fade's alpha.
struct CollectWithBoard : Transitions {
    std::vector<std::string> calls;
    // Read through the lambda whenever the manager asks, so a test can change the answer while a
    // collection is running.
    bool promotionPending = true;

    // Stands in for the coins' flight. "landed" is recorded a second after the take-off, so a
    // manager that did not wait would put its next call between the two.
    engine::Co Flight(bool leagueBonus) {
        calls.push_back(leagueBonus ? "bonus flight" : "flight");
        co_await engine::WaitForSecondsRealtime(1.0);
        calls.push_back("landed");
    }
    void SetUp() override {
        // The base comes first, because it creates the manager whose calls are filled in here.
        Transitions::SetUp();
        SC_UIManager::CollectCalls& k = manager->collectCalls;
        k.coinCountdown = [this] { calls.push_back("countdown"); };
        k.coinFlight = [this](bool bonus) { return Flight(bonus); };
        k.isGoingToNextLeague = [this] { return promotionPending; };
        k.leagueObjective = [this] {
            calls.push_back("objective");
            return 250;
        };
        k.lerpPointsCollected = [this] { calls.push_back("lerp"); };
        k.checkIfGoingToNewLeague = [this] {
            calls.push_back(Alpha() == 1.0f ? "promote under black" : "promote in sight");
        };
        // A second subscriber under the same owner, so the base TearDown removes it along with the
        // first.
        SC_UIManager::OnCollectMid.Subscribe([this](bool) { calls.push_back("mid"); }, this);
    }
    void Collect(bool won) {
        LevelEnded();
        manager->StartCollect(won);
        // Longer than the longest path: two flights of 1 s, the 1.5 s pause, both fades and the
        // hold come to less than 5 s.
        Seconds(8.0f);
    }
};

TEST_F(CollectWithBoard, AWonLevelThatPromotesPaysTheLeaguesObjectiveBeforeTheFadeAndPromotesUnderIt) {
    Collect(true);
    // The bonus flight begins only after the first has landed, and the promotion comes before the
    // game's reset, which "mid" marks.
    EXPECT_EQ(calls, (std::vector<std::string>{"countdown", "flight", "landed", "bonus flight", "landed", "lerp",
                                               "objective", "promote under black", "mid"}));
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 350);
    EXPECT_FALSE(manager->IsCollecting());
}

TEST_F(CollectWithBoard, TheFlightIsWaitedForAndTheBonusComesOnlyForAWonLevelWithAPromotionPending) {
    LevelEnded();
    manager->StartCollect(true);
    // Changed after StartCollect has returned but before the flight lands. No bonus flight
    // follows, so the manager must ask about the promotion after the coins have landed, not at the
    // press.
    promotionPending = false;
    Seconds(2.9f);  // the flight's second, the pause, most of the fade
    EXPECT_EQ(calls, (std::vector<std::string>{"countdown", "flight", "landed"})) << "not black yet";
    Seconds(5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"countdown", "flight", "landed", "promote under black", "mid"}))
        << "the board decides under the black screen whether there is a promotion";

    calls.clear();
    promotionPending = true;
    // The promotion is pending again, yet a lost level neither pays the bonus nor calls the
    // promotion check.
    Collect(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"countdown", "flight", "landed", "mid"})) << "a lost level";
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 100);
}

TEST_F(Transitions, OneCollectionAtATimeResetsTheGameOnce) {
    LevelEnded();
    EXPECT_TRUE(manager->StartCollect(true));
    // Still inside the 1.5 s pause, so the second call meets a running collection; it must be
    // refused without restarting or queueing anything.
    Seconds(1.0f);
    EXPECT_FALSE(manager->StartCollect(true)) << "a second press of collect";
    Seconds(3.0f);
    EXPECT_EQ(mids.size(), 1u);
    LevelEnded();
    EXPECT_TRUE(manager->StartCollect(false)) << "the next level's collection";
    Seconds(3.0f);
    EXPECT_EQ(mids.size(), 2u);
}

TEST_F(Transitions, WithoutAFadeScreenTheCollectionStillResetsAndComesBack) {
    // From here on the fade reference is dangling and must not be used; the image handle reads as
    // null instead.
    world.DestroyImmediate(fade.gameObject());
    LevelEnded();
    manager->StartCollect(true);
    // With nothing to fade, the reset follows the 1.5 s pause directly, and the 0.2 s after it
    // covers the short hold.
    Seconds(1.6f);
    EXPECT_EQ(mids.size(), 1u);
    EXPECT_TRUE(Shown("StartScreen"));
    Seconds(0.2f);
    EXPECT_FALSE(manager->IsCollecting());
}

TEST_F(Transitions, TheNextMatchStartsTheLevelUnderTheBlackScreen) {
    engine::GameObject& button = world.CreateGameObject("ContinueMatch");
    manager->continueMatchButton = engine::MakeHandle(button);
    LevelEnded();
    manager->OnClickContinueMatch();
    EXPECT_FALSE(button.activeSelf());
    // 33 frames: 30 for the fade out and half of the 6-frame hold. Six more make 39 and pass its
    // end, so the start falls between the two checks.
    Seconds(0.55f);
    EXPECT_EQ(starts, 0) << "the 0.1 s under black first";
    Seconds(0.1f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(alphaAtStart, 1.0f);
    // The start hides the start screen and the low HUD again and brings the high HUD.
    EXPECT_FALSE(Shown("StartScreen"));
    EXPECT_FALSE(Shown("HUDLow"));
    EXPECT_TRUE(Shown("HUDHigh"));
    EXPECT_FALSE(Shown("EndScreen")) << "cleared";
    Seconds(0.55f);
    EXPECT_FALSE(fade.isShown());
}

TEST_F(Transitions, AGrantedSkipGoesStraightToTheStartScreenOverTheLowHud) {
    LevelEnded();
    // No tick follows, so the screens must change within the call itself, and no reset event is
    // raised on the way.
    manager->SkipLevel();
    for (SC_UI_Screen* s : screens)
        EXPECT_EQ(s->isShown(), s->s_screen_name == "StartScreen" || s->s_screen_name == "HUDLow") << s->s_screen_name;
    EXPECT_TRUE(mids.empty());
}

// ---- a level's start and end ----------------------------------------------------------------------

struct LevelScreens : Transitions {
    publisher::RecordingAnalytics* recorded = nullptr;
    using Event = publisher::RecordingAnalytics::Event;
    void SetUp() override {
        Transitions::SetUp();
        auto sink = std::make_unique<publisher::RecordingAnalytics>();
        // Taken before the sink is moved into the manager, which owns it from then on; the pointer
        // is good while that component lives.
        recorded = sink.get();
        world.CreateGameObject("Services").AddComponent<Analytics::AnalyticsManager>(std::move(sink));
        SaveManager::saveContainer.gdpr_accepted = true;
        SaveManager::saveContainer.progression.i_level = 7;
        for (SC_UI_Screen* s : screens) s->ShowScreen(false);
        manager->ShowScreen("StartScreen");
        manager->ShowScreen("HUDLow");
    }
    // Names come in the order SetUp created the screens, not the order they were shown, so
    // expected lists must follow that order.
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;
        for (const SC_UI_Screen* s : screens)
            if (s->isShown()) names.push_back(s->s_screen_name);
        return names;
    }
};

TEST_F(LevelScreens, AStartBringsTheHighHudAnEndTheEndScreenOverBothAndOnlyALossIsReportedHere) {
    SC_UIManager::OnUiStartGame.Raise();
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"HUDHigh"});
    EXPECT_TRUE(AdManager::b_IsInGame);
    EXPECT_EQ(recorded->events,
              (std::vector<Event>{{"progression", "Start", "game"}, {"progression", "Start", "Level7"}}));

    // Emptied before each step, so the comparison covers everything that step sent and would catch
    // an extra event.
    recorded->events.clear();
    manager->EndGame(false);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"EndScreen", "HUDLow", "HUDHigh"}));
    EXPECT_FALSE(AdManager::b_IsInGame);
    EXPECT_EQ(recorded->events, (std::vector<Event>{{"progression", "Fail", "Level7"}}));

    recorded->events.clear();
    SC_UIManager::OnUiStartGame.Raise();
    manager->EndGame(true);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"EndScreen", "HUDLow", "HUDHigh"}));
    EXPECT_EQ(recorded->events,
              (std::vector<Event>{{"progression", "Start", "game"}, {"progression", "Start", "Level7"}}))
        << "a won level's Complete is the level's to send";
}

// ---- the shipped scene -----------------------------------------------------------------------------

// The game booted headless over the shipped data, with touches reaching the widgets first as
// in the game.
struct ShippedFade : ::testing::Test {
    // Declared before the world, so capturing begins before anything is built and ends after the
    // world is gone.
    test_support::LogCapture quiet;
    GameConfig config;
    engine::World world{7};
    engine::Input& input = world.AddSystem<engine::Input>();
    SC_UIManager* ui = nullptr;
    SC_FadeScreen* fade = nullptr;
    int starts = 0;
    static constexpr glm::vec2 kMiddle{540.0f, 960.0f};

    void SetUp() override {
        namespace fs = std::filesystem;
        // The process id keeps test processes running side by side apart, and a folder left over
        // under the same id is emptied first, so the game boots without an old save.
        config.dataFolder = fs::temp_directory_path() / ("dunkdash-fade-" + std::to_string(::getpid()));
        fs::remove_all(config.dataFolder);
        fs::create_directories(config.dataFolder);
        config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
        config.headless = true;
        world.AddSystem<engine::EventSystem>();
        ASSERT_TRUE(BootGame(world, config));
        Frames(3);
        // A player who has answered the consent dialog: it would take the touch that starts the level.
        SDKs::Manager::OnGDPRResult(true);
        Frames(1);  // the dialog closes on its next frame
        ui = SC_UIManager::Instance;
        ASSERT_NE(ui, nullptr);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(quiet.errors.empty()) << quiet.errors.front();
        fade = ui->sc_fadeScreen.Get();
        ASSERT_NE(fade, nullptr);
        // Subscribed after the boot, so only starts made by the test itself are counted.
        SC_UIManager::OnUiStartGame.Subscribe([this] { ++starts; }, this);
    }
    void TearDown() override {
        SC_UIManager::OnUiStartGame.UnsubscribeOwner(this);
        std::filesystem::remove_all(config.dataFolder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    // A press in the middle of the screen; whether a widget took it.
    bool Tap() {
        input.Press(0, kMiddle);
        Frames(1);
        // Read while the finger is still down, after the one frame that offers the touch to the
        // widgets. With the release, a tap costs two frames.
        const bool taken = input.GetTouch(0).taken;
        input.Release(0, kMiddle);
        Frames(1);
        return taken;
    }
    // A level played and won, then collected.
    void WinAndCollect() {
        // This raise counts as a start too, so tests expect 1 after it and 2 once a touch has
        // started the next level.
        SC_UIManager::OnUiStartGame.Raise();
        ui->EndGame(true);
        ASSERT_TRUE(ui->StartCollect(true));
    }
};

TEST_F(ShippedFade, CoversTheCollectionTakingEveryTouchUntilTheRebuiltLevelShows) {
    EXPECT_FALSE(fade->isShown()) << "hidden at load";
    for (const engine::Handle<SC_UI_Screen>& listed : ui->li_screens)
        EXPECT_NE(listed.Get(), fade) << "hiding the listed screens must leave a black screen black";

    WinAndCollect();
    // 2.08 s, just past the 120 frames of pause and fade, so the tap below lands while the screen
    // is still covered.
    Frames(125);  // the pause and the fade to black
    ASSERT_EQ(LevelManager::Instance->currentLevel, 2) << "rebuilt under the black screen";
    EXPECT_TRUE(fade->isShown());
    EXPECT_TRUE(Tap()) << "the fade takes the touch";
    Frames(40);  // the fade back in
    EXPECT_FALSE(fade->isShown());
    EXPECT_EQ(starts, 1) << "no start under the fade";
    EXPECT_TRUE(ui->start_screen->isShown());
    Tap();
    EXPECT_EQ(starts, 2) << "the start screen's touch starts the rebuilt level";
}

TEST_F(ShippedFade, AFullSetOfKeysComesBackOnTheChestScreenAndItsWayOutOnTheStartScreen) {
    SaveManager::saveContainer.progression.i_key = 3;
    WinAndCollect();
    // 2.83 s, beyond the roughly 2.6 s the whole collection takes, so the fade is gone and cannot
    // be what stops the tap below.
    Frames(170);
    ASSERT_NE(ui->keyScreen.Get(), nullptr);
    EXPECT_TRUE(ui->keyScreen->isShown());
    EXPECT_FALSE(ui->start_screen->isShown());
    EXPECT_FALSE(fade->isShown()) << "faded back in on the chest screen";
    Tap();
    EXPECT_EQ(starts, 1) << "a touch on the chest screen starts no level";

    ui->keyScreen->OnClick_NoThanks();
    // 1.5 s for the way out to finish, by which time the three keys have been spent.
    Frames(90);
    EXPECT_FALSE(ui->keyScreen->isShown());
    EXPECT_TRUE(ui->start_screen->isShown());
    EXPECT_EQ(SaveManager::saveContainer.progression.i_key, 0);
    Tap();
    EXPECT_EQ(starts, 2) << "the start screen after the chests starts the level";
}

}  // namespace
