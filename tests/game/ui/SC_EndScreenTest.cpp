// The end screen: its offers by outcome, coins and streak (triple with its late no-thanks, skip
// from the second lost level in a row), the coin countdown's steps and cut-off into the saved total
// and the league points, the forced countdown, the triple and skip videos' outcomes, and the
// hoop-skin gauge's fill, its bonus-level rule, its offer and the wrap of the offered skin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/publisher/AdService.h"
#include "game/publisher/AnalyticsService.h"
#include "game/publisher/PublisherServices.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/FreshSave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedServices.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Events = std::vector<std::string>;
// The names are compared whole with the recorded design events. The middle part tells the offer
// (triple, skip or gauge) and the last part its stage: proposed when the offer is made, try at the
// tap, success once the video was watched to its end.
const std::string kTripleProposed = "guiClick:rewardedAd:TripleCollect:proposed";
const std::string kTripleTry = "guiClick:rewardedAd:TripleCollect:try";
const std::string kTripleSuccess = "guiClick:rewardedAd:TripleCollect:success";
const std::string kSkipProposed = "guiClick:rewardedAd:skipLevel:proposed";
const std::string kSkipTry = "guiClick:rewardedAd:skipLevel:try";
const std::string kSkipSuccess = "guiClick:rewardedAd:skipLevel:success";
const std::string kGaugeProposed = "guiClick:rewardedAd:unlockJauge:proposed";
const std::string kGaugeTry = "guiClick:rewardedAd:unlockJauge:try";
const std::string kGaugeSuccess = "guiClick:rewardedAd:unlockJauge:success";

// The end screen as the UI scene holds it, built in code beside the screen manager, over services
// whose videos the test closes, with a save folder of its own.
class EndScreenTest : public ::testing::Test {
protected:
    // Builds the screen while its root is inactive, fills in its references, then wakes it and
    // runs one frame. A test therefore starts with a screen that already listens for level ends,
    // 100 saved coins, a normal level and no losing streak.
    void SetUp() override {
        dir = test_support::FreshSave("endscreen");
        // The saved total starts at 100, so the tests can expect plain sums such as 105 after a
        // gift of 5 or 109 after collecting 9.
        SaveManager::saveContainer.progression.i_Coins = 100;
        LevelManager::isBonusLevel = false;

        const test_support::RecordedServices services = test_support::AddRecordedServices(world);
        ads = services.ads;
        analytics = services.analytics;
        manager = &world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();

        engine::GameObject& root = world.CreateGameObject("EndScreen");
        root.SetActive(false);  // woken once its references are set, as a scene file does
        engine::GameObject& content = Child(root, "Parent");
        screen = &root.AddComponent<SC_EndScreen>();
        screen->s_screen_name = "EndScreen";
        screen->Txt_Title = engine::MakeHandle(Child(content, "Title").AddComponent<engine::Text>());
        collect = &Button(content, "Collect");
        screen->Txt_Button = engine::MakeHandle(Child(collect->gameObject(), "Label").AddComponent<engine::Text>());
        screen->Btn_Collect = engine::MakeHandle(*collect);
        screen->txt_CollectedCoins = engine::MakeHandle(Child(content, "Coins").AddComponent<engine::Text>());
        screen->txt_CollectedPoints = engine::MakeHandle(Child(content, "Points").AddComponent<engine::Text>());
        triple = &Button(content, "TripleCollect");
        Child(triple->gameObject(), "Label").AddComponent<engine::Text>();
        screen->Btn_TripleCollect = engine::MakeHandle(*triple);
        noThanks = &Button(content, "NoThanksTriple");
        noThanks->gameObject().AddComponent<engine::Text>();
        screen->Btn_NoThanksTripleCollect = engine::MakeHandle(*noThanks);
        skip = &Button(content, "SkipLevel");
        screen->endRewardButton = engine::MakeHandle(*skip);

        panel = &Child(content, "HoopGauge");
        panel->AddComponent<engine::RectTransform>();
        screen->basketJaugeObject = engine::MakeHandle(*panel);
        screen->basketJaugeCanasvGroup = engine::MakeHandle(panel->AddComponent<engine::CanvasGroup>());
        screen->basketJaugePercentText = engine::MakeHandle(Child(*panel, "Percent").AddComponent<engine::Text>());
        fill = &Child(*panel, "Fill").AddComponent<engine::RectTransform>();
        // The height of 300 is the scale of the gauge: the tests expect the fill's y to be the
        // gauge value times 300, so 0.3 stands at 90 and 0.4 at 120. Changing it here means
        // changing those checks too.
        fill->SetSizeDelta(glm::vec2(60.0f, 300.0f));
        screen->basketJaugeFillRect = engine::MakeHandle(*fill);
        screen->panelDestination = engine::MakeHandle(Child(content, "Outside"));
        // The place the gauge panel slides out to. The gauge test reads this x of -800 back from
        // the panel's own position to know that it has left.
        screen->panelDestination->transform().SetPosition(glm::vec3(-800.0f, 0.0f, 0.0f));
        screen->hoopImage = engine::MakeHandle(Child(*panel, "Hoop").AddComponent<engine::Image>());
        screen->hoopLightEffectImage = engine::MakeHandle(Child(*panel, "Light").AddComponent<engine::Image>());
        getIt = &Button(content, "GetIt");
        screen->getItBasketSkinButton = engine::MakeHandle(*getIt);
        noThanksHoop = &Button(content, "NoThanksHoop");
        screen->noThanksBasketSkinButton = engine::MakeHandle(*noThanksHoop);
        // One sprite for each hoop skin. The number of sprites decides where the offered skin
        // wraps, so with three of them index 2 is followed by index 0.
        for (int i = 0; i < kHoopSkins; ++i)
            screen->hoopSprites.push_back(engine::Texture::FromPixels(1, 1, {0, 0, 0, 255}));
        manager->li_screens.push_back(engine::MakeHandle<SC_UI_Screen>(*screen));
        root.SetActive(true);
        manager->sc_endScreen = engine::MakeHandle(*screen);
        world.Tick(kFrame);  // the screen starts: it hears the level ends and joins the collection
        // The streak is static and outlives each test's world, so a loss counted by an earlier
        // test would bring the skip offer one level too soon.
        SC_EndScreen::countGameOvers = 0;
    }
    // The bonus flag is static as well, and the gauge test sets it, so it is put back here even
    // when a test stops early on a failed assertion.
    void TearDown() override {
        LevelManager::isBonusLevel = false;
        fs::remove_all(dir);
    }

    engine::GameObject& Child(engine::GameObject& parent, const char* name) {
        return world.CreateGameObject(name, &parent.transform());
    }
    engine::Button& Button(engine::GameObject& parent, const char* name) {
        engine::GameObject& o = Child(parent, name);
        o.AddComponent<engine::Image>();
        return o.AddComponent<engine::Button>();
    }
    // Runs whole frames, rounded to the nearest. The 0.5 matters because kFrame as a float is
    // slightly more than a sixtieth: 0.1 / kFrame comes to just under 6 and would be cut to 5
    // frames without it.
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) world.Tick(kFrame);
    }
    // A level end with `coins` collected.
    void End(bool won, int coins) {
        // The coins must be in place before the level ends, because the end itself chooses the
        // offers and writes the labels from them.
        screen->i_CollectedCoins = coins;
        manager->EndGame(won);
    }
    // Shown, takes taps, and draws its image.
    static bool Offered(const engine::Button& b) {
        // Being active is not enough to count as offered. While the triple offer stands, the
        // collect button stays active to keep its place but takes no taps or draws no image, and
        // this check tells the two states apart.
        const auto* image = b.gameObject().GetComponent<engine::Image>();
        return b.gameObject().activeInHierarchy() && b.interactable && image && image->enabled();
    }
    // Returns the design events recorded since the last call, in order, and empties the record,
    // events of other kinds included. Tests also call it just to drop the proposals of a level end
    // before looking at what a tap records.
    Events TakeEvents() {
        Events names;
        for (const auto& e : analytics->events)
            if (e.kind == "design") names.push_back(e.name);
        analytics->events.clear();
        return names;
    }
    std::string Label(const engine::Handle<engine::Text>& t) const { return t->text; }
    int savedCoins() const { return SaveManager::saveContainer.progression.i_Coins; }
    int savedPoints() const { return SaveManager::saveContainer.progression.currentLeagePoints; }
    // The save as the file holds it now.
    SaveContainer FileSave() const {
        // Reads the file again instead of trusting the container in memory, so a change that was
        // made but not yet written shows up as a difference. If nothing can be loaded, a default
        // container is returned and the caller's comparison decides, with no empty optional to
        // dereference.
        std::optional<SaveContainer> c = SaveContainer::Load(SaveManager::SavePath(), SaveManager::files);
        return c ? *c : SaveContainer();
    }

    static constexpr int kHoopSkins = 3;
    // Declared before the world, so it is built first and destroyed last, and still captures what
    // is logged while the world is torn down.
    test_support::LogCapture quiet;
    fs::path dir;
    engine::World world;
    // These plain pointers refer to objects made in SetUp through the world. The fixture does not
    // delete them, and they are of use only while the world lives.
    publisher::RecordingAnalytics* analytics = nullptr;
    publisher::ScriptedAdService* ads = nullptr;
    SC_UIManager* manager = nullptr;
    SC_EndScreen* screen = nullptr;
    engine::Button *collect = nullptr, *triple = nullptr, *noThanks = nullptr, *skip = nullptr;
    engine::Button *getIt = nullptr, *noThanksHoop = nullptr;
    engine::GameObject* panel = nullptr;
    engine::RectTransform* fill = nullptr;
};

// ---- the offers ----------------------------------------------------------------------------------

TEST_F(EndScreenTest, TheOffersFollowTheOutcomeTheCoinsAndTheStreak) {
    // One level end and what it should leave on the screen. There is no field for the collect
    // button, as it is expected to be offered exactly when the triple is not.
    struct Case {
        bool won;
        int coins;
        bool triple;  // the triple offer instead of an active collect button
        bool skip;
        int streakAfter;
        Events events;
    };
    // The rows run in order on one screen and each builds on the streak left by the row before: 1,
    // 2, 3, then 0 after the wins, then 1 again. Moving or adding a row changes what the later
    // ones must expect. The triple's proposed event is expected at every end here, even where its
    // button is not offered.
    const Case cases[] = {
        {false, 5, false, false, 1, {kTripleProposed}},  // the first loss of a streak offers nothing
        {false, 0, false, true, 2, {kTripleProposed, kSkipProposed}},
        {false, 3, false, true, 3, {kTripleProposed, kSkipProposed}},
        {true, 0, false, false, 0, {kTripleProposed}},  // a win with no coins: only collect
        {true, 7, true, false, 0, {kTripleProposed}},
        {false, 4, false, false, 1, {kTripleProposed}},  // the win broke the streak
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        End(c.won, c.coins);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_EQ(SC_EndScreen::countGameOvers, c.streakAfter);
        EXPECT_EQ(Offered(*triple), c.triple);
        EXPECT_EQ(Offered(*collect), !c.triple);
        EXPECT_TRUE(collect->gameObject().activeSelf()) << "the inert collect button keeps its place";
        EXPECT_EQ(skip->gameObject().activeSelf(), c.skip);
        EXPECT_EQ(Label(screen->txt_CollectedCoins), std::to_string(c.coins));
        EXPECT_EQ(Label(screen->txt_CollectedPoints), std::to_string(c.coins));
        EXPECT_FALSE(noThanks->gameObject().activeSelf()) << "no-thanks is late, or absent";
        EXPECT_FALSE(panel->activeSelf()) << "the gauge panel slides in a second later, after a win";
        // Six frames between level ends. The whole table reaches its last check after half a
        // second, so the one second delay of the gauge panel cannot run out within it.
        Seconds(0.1);
    }
}

TEST_F(EndScreenTest, NoThanksComesFiveGameSecondsAfterTheTripleOfferAndFadesInOverHalfASecond) {
    End(true, 7);
    engine::Text& label = *noThanks->gameObject().GetComponent<engine::Text>();
    // The waits close in on the five seconds: 4.9 s of game time, then 3 s with game time stopped,
    // which must not count, then 0.35 s more. That makes 5.25 s, half way through the half second
    // fade, hence the wide bounds on alpha.
    Seconds(4.9);
    EXPECT_FALSE(noThanks->gameObject().activeSelf());
    world.time().timeScale = 0.0f;
    Seconds(3.0);
    EXPECT_FALSE(noThanks->gameObject().activeSelf()) << "on game time";
    world.time().timeScale = 1.0f;
    Seconds(0.35);
    ASSERT_TRUE(noThanks->gameObject().activeSelf());
    EXPECT_TRUE(label.enabled());
    EXPECT_GT(label.color.a, 0.2f);
    EXPECT_LT(label.color.a, 0.8f) << "half way through its fade";
    Seconds(0.5);
    EXPECT_EQ(label.color.a, 1.0f);

    // A new level end before the old sequence ran out starts the wait again.
    Seconds(0.1);
    End(true, 3);
    EXPECT_FALSE(noThanks->gameObject().activeSelf());
    // Four seconds after the second level end is still short of its own five, but well past the
    // first one's wait, so a sequence left over from the first end would show here.
    Seconds(4.0);
    EXPECT_FALSE(noThanks->gameObject().activeSelf());
}

// ---- the coin countdown ----------------------------------------------------------------------------

TEST_F(EndScreenTest, TheCountdownBanksTheCoinsAtOnceAndCountsThemDownByItsStepsUntilItsCutOff) {
    struct Case {
        int coins;
        int step;       // coins moved per step
        bool cutShort;  // the half second runs out before the count
    };
    // The expected steps match a hundredth of the coins, rounded down and at least 1: 7 gives 1,
    // 250 gives 2 and 1000 gives 10. The two large counts are there because even with bigger steps
    // they do not finish within the half second.
    const Case cases[] = {{1, 1, false}, {7, 1, false}, {250, 2, true}, {1000, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        std::vector<int> totals;
        screen->calls.showTotalCoins = [&totals](int total) { totals.push_back(total); };
        // Read again for each row, since the coins add up over the table: 100, 101, 108, 358 and
        // at last 1358.
        const int before = savedCoins(), pointsBefore = savedPoints();
        screen->i_CollectedCoins = c.coins;
        // The coroutine runs up to its first wait inside this call. The checks below come before
        // any frame has passed, so they prove that banking, saving and the first step do not
        // depend on a later tick.
        manager->StartCoroutine(screen->CollectCoinsCoutdownEnd());
        EXPECT_EQ(savedCoins(), before + c.coins) << "the total is banked at the start";
        EXPECT_EQ(savedPoints(), pointsBefore + c.coins);
        EXPECT_EQ(FileSave().progression.i_Coins, before + c.coins) << "and saved at once";
        EXPECT_EQ(screen->i_CollectedCoins, c.coins - c.step) << "the first step runs in the same frame";
        if (c.coins == 1) EXPECT_EQ(Label(screen->txt_CollectedCoins), "0");
        // 27 frames, just short of the half second, to look at a long count while it is still
        // running. The 0.1 s further down carries it past the cut-off.
        Seconds(0.45);
        ASSERT_GE(totals.size(), 2u);
        // The last gap is left out because the closing report need not be a full step. With one
        // coin the total is reported as 101 by the first step and as 101 again at the end, a gap
        // of 0.
        for (std::size_t i = 1; i + 1 < totals.size(); ++i) EXPECT_EQ(totals[i] - totals[i - 1], c.step) << i;
        if (c.cutShort) {
            EXPECT_GT(screen->i_CollectedCoins, 0) << "still counting";
            EXPECT_EQ(Label(screen->txt_CollectedCoins), std::to_string(screen->i_CollectedCoins));
        }
        Seconds(0.1);
        EXPECT_EQ(screen->i_CollectedCoins, 0);
        EXPECT_EQ(Label(screen->txt_CollectedCoins), "0");
        EXPECT_EQ(Label(screen->txt_CollectedPoints), "0");
        EXPECT_EQ(totals.back(), before + c.coins) << "the HUD ends on the saved total";
        EXPECT_EQ(totals.front(), before + c.step);
    }
}

TEST_F(EndScreenTest, AForcedCountdownGrantsItsCoinsAloneAndLeavesTheLevelsCoinsAndPoints) {
    // The level's own 12 coins must come through the gift untouched. The labels, though, show the
    // gift: 5 less the first step reads 4.
    screen->i_CollectedCoins = 12;
    std::vector<int> totals;
    screen->calls.showTotalCoins = [&totals](int total) { totals.push_back(total); };
    manager->StartCoroutine(screen->ForceCollectCoinsCoutdownEnd(5));
    EXPECT_EQ(savedCoins(), 105);
    EXPECT_EQ(savedPoints(), 0) << "no league points for a gift";
    EXPECT_EQ(Label(screen->txt_CollectedCoins), "4") << "the labels show what is left of the gift";
    Seconds(0.5);
    EXPECT_EQ(screen->i_CollectedCoins, 12);
    EXPECT_EQ(Label(screen->txt_CollectedCoins), "0");
    EXPECT_EQ(totals.back(), 105);
}

TEST_F(EndScreenTest, CollectingHandsOverToTheManagersCollectionWhichRunsTheCountdownOnce) {
    // Starting with no coins keeps the saved total at 100 during the first collection, so any
    // change after the second tap could only come from the 9 coins set below.
    End(true, 0);
    screen->OnClickCollectEndScreen();
    EXPECT_TRUE(manager->IsCollecting());
    EXPECT_EQ(savedCoins(), 100);
    EXPECT_FALSE(collect->gameObject().activeSelf());
    End(false, 9);  // a second tap (or a late cancel) while the collection runs starts nothing
    screen->OnClickCollectEndScreen();
    EXPECT_EQ(savedCoins(), 100);
    // Waits for the collection to end, for at most 600 frames (10 s), so a collection that hangs
    // fails the checks below instead of blocking the run. A tap made while it still ran would
    // start nothing.
    for (int i = 0; i < 600 && manager->IsCollecting(); ++i) world.Tick(kFrame);
    End(false, 9);
    screen->OnClickCollectEndScreen();
    EXPECT_EQ(savedCoins(), 109);
    EXPECT_EQ(savedPoints(), 9);
}

// ---- the triple and skip videos -----------------------------------------------------------------------

TEST_F(EndScreenTest, ATripledSevenBanksTwentyOneAndAVideoClosedEarlyCollectsTheSeven) {
    struct Case {
        bool watched;
        int banked;
        Events events;
    };
    // Coins and league points carry over from the first row to the second: the total goes from 100
    // to 121, then to 128.
    const Case cases[] = {{true, 21, {kTripleTry, kTripleSuccess}}, {false, 7, {kTripleTry}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        const int before = savedCoins(), pointsBefore = savedPoints();
        End(true, 7);
        TakeEvents();
        screen->OnClickTripleCollectEndScreen();
        EXPECT_FALSE(manager->IsCollecting()) << "the video plays first";
        // Close returning true confirms that a video was really open. Its argument says whether it
        // was watched to the end.
        ASSERT_TRUE(ads->Close(c.watched));
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_TRUE(manager->IsCollecting());
        EXPECT_EQ(savedCoins(), before + c.banked);
        EXPECT_EQ(savedPoints(), pointsBefore + c.banked);
        if (c.watched) EXPECT_EQ(Label(screen->txt_CollectedCoins), "20") << "21, and the first step";
        // The collection must be over before the next row, or that row's tap would be ignored.
        for (int i = 0; i < 600 && manager->IsCollecting(); ++i) world.Tick(kFrame);
    }
}

TEST_F(EndScreenTest, WithNoVideoReadyATapOnAnOfferChangesNothingButItsTryEvent) {
    ads->ready = false;
    // Two losses in a row are needed to bring up the skip offer. The tap is then made twice to
    // show that the first one left the offer open and that each tap records its own try.
    End(false, 0);
    End(false, 6);
    TakeEvents();
    for (int i = 0; i < 2; ++i) screen->OnClickSkipLevel();
    EXPECT_EQ(TakeEvents(), (Events{kSkipTry, kSkipTry}));
    EXPECT_TRUE(Offered(*collect));
    EXPECT_TRUE(skip->gameObject().activeSelf());
    EXPECT_EQ(SC_EndScreen::countGameOvers, 2);

    End(true, 6);
    TakeEvents();
    for (int i = 0; i < 2; ++i) screen->OnClickTripleCollectEndScreen();
    EXPECT_EQ(TakeEvents(), (Events{kTripleTry, kTripleTry}));
    EXPECT_TRUE(Offered(*triple));
    EXPECT_EQ(screen->i_CollectedCoins, 6);
    EXPECT_EQ(savedCoins(), 100);
    EXPECT_FALSE(manager->IsCollecting());
}

TEST_F(EndScreenTest, AWatchedSkipAdvancesTheLevelWithoutCollectingAndAnUnwatchedOneLeavesTheScreen) {
    int resets = 0, starts = 0;
    GameManager::OnGameReset.Subscribe([&resets] { ++resets; }, &resets);
    // Adds the number of resets seen so far instead of 1, which also checks the order: a start
    // after the reset adds 1, while a start before it would add 0 and fail the check below.
    GameManager::OnGameStart.Subscribe([&starts, &resets] { starts += resets; }, &starts);
    SaveManager::saveContainer.progression.i_level = 4;
    End(false, 0);
    End(false, 6);
    ASSERT_TRUE(skip->gameObject().activeSelf());
    TakeEvents();

    // The same offer is used twice. The video closed early must leave the level at 4 and the
    // streak at 2, so that the second tap still finds the skip there and can move on to level 5.
    screen->OnClickSkipLevel();
    ASSERT_TRUE(ads->Close(false));
    EXPECT_EQ(TakeEvents(), Events{kSkipTry});
    EXPECT_TRUE(screen->isShown()) << "the end screen stays as it was";
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 4);
    EXPECT_EQ(SC_EndScreen::countGameOvers, 2);

    screen->OnClickSkipLevel();
    ASSERT_TRUE(ads->Close(true));
    EXPECT_EQ(TakeEvents(), (Events{kSkipTry, kSkipSuccess}));
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 5);
    EXPECT_EQ(FileSave().progression.i_level, 5);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(starts, 1) << "the reset, then the start";
    EXPECT_FALSE(screen->isShown());
    EXPECT_EQ(SC_EndScreen::countGameOvers, 0);
    EXPECT_EQ(screen->i_CollectedCoins, 6) << "kept for the next level's collection";
    EXPECT_EQ(savedCoins(), 100);
    // The events are static and the handlers hold references to this test's local counters, so
    // they must be removed before the counters go out of scope.
    GameManager::OnGameReset.UnsubscribeOwner(&resets);
    GameManager::OnGameStart.UnsubscribeOwner(&starts);
}

// ---- the hoop-skin gauge -------------------------------------------------------------------------------

TEST_F(EndScreenTest, AWonLevelFillsTheGaugeByATenthSavedAtOnceAndTheBonusRuleKeepsItShort) {
    struct Case {
        float before;
        bool bonus;
        float after;
        bool panel;  // the panel slides in
        std::string shown;
    };
    // A win adds 0.1. On a bonus level it does so only while the gauge stays short of full: 0.5
    // goes to 0.6, but 0.9 would reach 1 and stays at 0.9, with no panel shown.
    const Case cases[] = {
        {0.3f, false, 0.4f, true, "40%"},
        {0.5f, true, 0.6f, true, "60%"},
        {0.9f, true, 0.9f, false, ""},  // it would complete the gauge: left alone
        {0.95f, true, 0.95f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SaveManager::saveContainer.customize.newHoopJauge = c.before;
        LevelManager::isBonusLevel = c.bonus;
        // Cleared so that the percentage read below must have been written for this row and is not
        // left from the one before.
        screen->basketJaugePercentText->text.clear();
        End(true, 0);
        EXPECT_NEAR(SaveManager::saveContainer.customize.newHoopJauge, c.after, 1e-6f);
        if (c.panel) EXPECT_NEAR(FileSave().customize.newHoopJauge, c.after, 1e-6f);
        // 0.9 s and then 0.2 s more bracket the one second after which the panel appears.
        Seconds(0.9);
        EXPECT_FALSE(panel->activeSelf());
        Seconds(0.2);
        EXPECT_EQ(panel->activeSelf(), c.panel);
        if (!c.panel) continue;
        // The panel arrives with the old value and only then climbs. In the first row the fill
        // stands at 90 when the panel appears and at 120 once the climb is done, though the save
        // held 0.4 from the moment of the win.
        EXPECT_EQ(Label(screen->basketJaugePercentText), SC_EndScreen::GaugePercent(c.before));
        EXPECT_NEAR(fill->anchoredPosition().y, c.before * 300.0f, 1e-3f);
        Seconds(1.8);
        EXPECT_EQ(Label(screen->basketJaugePercentText), c.shown);
        EXPECT_NEAR(fill->anchoredPosition().y, c.after * 300.0f, 1e-3f);
        EXPECT_TRUE(Offered(*collect)) << "a gauge that is not full leaves the collect button";
        Seconds(2.0);
        EXPECT_NEAR(panel->transform().position().x, -800.0f, 1e-3f) << "slid back out";
    }
}

TEST_F(EndScreenTest, AFullGaugeOffersTheNextHoopSkinWrappingAtTheLastAndStartsAgainWhateverTheAnswer) {
    struct Case {
        int currentHoop;
        int offered;
        bool getIt;  // taps Get it (else No thanks)
        bool watched;
        int hoopAfter;
    };
    // The offer is the skin after the current one, counted modulo the three skins: 0 offers 1, 2
    // offers 0 and 1 offers 2. Only a watched video changes the worn skin.
    const Case cases[] = {
        {0, 1, true, true, 1},
        {kHoopSkins - 1, 0, true, true, 0},  // the last skin wraps to the first
        {1, 2, true, false, 1},              // a video closed early is a decline
        {1, 2, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentHoop);
        SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
        customize.currentHoop = c.currentHoop;
        // Only the worn skin is left unlocked. The second row offers skin 0, which the first row
        // had unlocked, so without this its unlock check would pass whatever the video did.
        customize.hoopsUnlocked = {{c.currentHoop, true}};
        // One win short of full: the 0.1 for the level end below completes it and brings the
        // offer.
        customize.newHoopJauge = 0.9f;
        End(true, 7);
        TakeEvents();
        EXPECT_FALSE(Offered(*collect)) << "a full gauge takes the collect and triple buttons away";
        EXPECT_FALSE(Offered(*triple));
        Seconds(3.5);
        EXPECT_EQ(Label(screen->basketJaugePercentText), "100%");
        EXPECT_EQ(TakeEvents(), Events{kGaugeProposed});
        EXPECT_EQ(screen->newBasketSkin, c.offered);
        EXPECT_EQ(customize.newHoopJauge, 0.0f);
        EXPECT_EQ(FileSave().customize.newHoopJauge, 0.0f) << "saved before the player answers";
        EXPECT_EQ(screen->hoopImage->sprite, screen->hoopSprites[static_cast<std::size_t>(c.offered)]);
        EXPECT_TRUE(screen->hoopImage->enabled());
        Seconds(1.0);
        EXPECT_TRUE(getIt->gameObject().activeSelf());
        EXPECT_EQ(getIt->transform().localScale(), glm::vec3(1.0f));
        EXPECT_LT(noThanksHoop->transform().localScale().x, 0.01f) << "no-thanks grows in 3 s after the offer";
        EXPECT_FALSE(noThanks->gameObject().activeSelf()) << "a full gauge stops the triple's no-thanks";
        Seconds(3.0);
        EXPECT_EQ(noThanksHoop->transform().localScale(), glm::vec3(1.0f));

        if (c.getIt) {
            screen->OnClick_GetItBasketSkin();
            ASSERT_TRUE(ads->Close(c.watched));
        } else {
            screen->OnClick_NoThanksUnlockBasket();
        }
        // The order counts: the triple is proposed again before the gauge's success is recorded. A
        // watched video gives try, triple proposed, success; one closed early gives the first two;
        // a tap on no-thanks gives the triple's proposal alone.
        Events expected = c.getIt ? Events{kGaugeTry, kTripleProposed} : Events{kTripleProposed};
        if (c.watched) expected.push_back(kGaugeSuccess);
        EXPECT_EQ(TakeEvents(), expected);
        EXPECT_EQ(customize.currentHoop, c.hoopAfter);
        EXPECT_EQ(FileSave().customize.currentHoop, c.hoopAfter);
        EXPECT_EQ(customize.ContainsHoop(c.offered), c.watched);
        EXPECT_EQ(customize.newHoopJauge, 0.0f);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(getIt->gameObject().activeSelf());
        EXPECT_FALSE(noThanksHoop->gameObject().activeSelf());
        EXPECT_TRUE(Offered(*triple)) << "the triple offer is back, the level having coins";
        EXPECT_FALSE(Offered(*collect));
        // The wait for the triple's no-thanks starts over at the answer, so it takes another five
        // seconds, plus a little to be past the edge.
        Seconds(5.1);
        EXPECT_TRUE(noThanks->gameObject().activeSelf()) << "with its no-thanks, late again";
    }
}

}  // namespace
