// The timed gift's rules, on a gift built in code over recorded services and a save of its own:
// the play time counted on game time while a level runs, the first threshold and the later one
// (also after a restart), the level end that opens the window or makes the gift wait (a bonus
// level, a hoop gauge this level fills), the judged gauge whatever handler hears the level end
// first, the reward by chanceToWinSkins and the skins owned, a video closed early, and the events.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/characters/PlayerSkin.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/meta/GiftManager.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/FreshSave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedServices.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Events = std::vector<std::string>;
const std::string kProposed = "guiClick:rewardedAd:getGiftReward:proposed";
const std::string kTry = "guiClick:rewardedAd:getGiftReward:try";
const std::string kSuccess = "guiClick:rewardedAd:getGiftReward:success";
constexpr int kJerseys = 5;  // skins 1 to 5 wear a jersey in these tests

class GiftTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test_support::FreshSave("gift");
        LevelManager::isBonusLevel = false;
        savedJerseys = PlayerSkin::alljerseyTextures;
        PlayerSkin::alljerseyTextures.clear();
        for (int i = 0; i < kJerseys; ++i)
            PlayerSkin::alljerseyTextures.push_back(engine::Texture::FromPixels(1, 1, {0, 0, 0, 255}));
        const test_support::RecordedServices services = test_support::AddRecordedServices(*world);
        ads = services.ads;
        analytics = services.analytics;
        // The level's lifecycle as the game runs it: the UI events become GameManager's.
        world->CreateGameObject("GameManager").AddComponent<GameManager>();
        world->Tick(kFrame);
    }
    void TearDown() override {
        LevelManager::isBonusLevel = false;
        PlayerSkin::alljerseyTextures = savedJerseys;
        fs::remove_all(dir);
    }

    // A gift with its window's objects, created in the running world (as the UI scene is built
    // after the save has been read).
    GiftManager& MakeGift() {
        engine::GameObject& root = world->CreateGameObject("Gift");
        root.SetActive(false);  // woken once its references are set, as a scene file does
        GiftManager& g = root.AddComponent<GiftManager>();
        engine::GameObject& window = Child(root, "Window");
        g.parentContainer = engine::MakeHandle(window);
        g.gift = engine::MakeHandle(Child(window, "ClosedGift"));
        g.claimButton = engine::MakeHandle(Child(window, "GiftClaim"));
        g.noThanksButton = engine::MakeHandle(Child(window, "GiftNoThanks"));
        g.clickToCloseScreen = engine::MakeHandle(Child(window, "GiftClose"));
        g.whiteFade = engine::MakeHandle(Child(window, "WhiteFade"));
        g.coinIcon = engine::MakeHandle(Child(window, "Coins"));
        g.coinsParticles = engine::MakeHandle(Child(window, "CoinParticles"));
        g.jersey = engine::MakeHandle(Child(window, "Jersey").AddComponent<engine::Image>());
        root.SetActive(true);
        return g;
    }
    static engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& o = parent.world().CreateGameObject(name);
        o.transform().SetParent(&parent.transform(), false);
        return o;
    }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) world->Tick(kFrame);
    }
    // A level played for `seconds` of game time, then ended.
    void PlayLevel(double seconds, bool won = true) {
        SC_UIManager::OnUiStartGame.Raise();
        Seconds(seconds);
        SC_UIManager::OnUiEndGame.Raise(won);
    }
    Events TakeEvents() {
        Events names;
        for (const auto& e : analytics->events)
            if (e.kind == "design") names.push_back(e.name);
        analytics->events.clear();
        return names;
    }
    static SaveContainer FileSave() {
        const std::optional<SaveContainer> file = SaveContainer::Load(SaveManager::SavePath());
        EXPECT_TRUE(file.has_value());
        return file.value_or(SaveContainer{});
    }
    static bool On(const engine::Handle<engine::GameObject>& o) { return o && o->activeSelf(); }

    test_support::LogCapture quiet;  // the end screen built bare says what it lacks
    fs::path dir;
    std::vector<std::shared_ptr<engine::Texture>> savedJerseys;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(3u);
    publisher::ScriptedAdService* ads = nullptr;
    publisher::RecordingAnalytics* analytics = nullptr;
};

// ---- the play time and its thresholds ---------------------------------------------------------------

TEST_F(GiftTest, TheFirstGiftNeeds50SecondsOfPlayAndEveryLaterOne180EvenAfterARestart) {
    GiftManager* gift = &MakeGift();
    EXPECT_FALSE(On(gift->parentContainer)) << "the window waits hidden";
    EXPECT_FLOAT_EQ(gift->timeBeforeGift, 50.0f);

    PlayLevel(49.5);
    EXPECT_FALSE(GiftManager::giftReady);
    EXPECT_FALSE(On(gift->parentContainer));
    Seconds(10.0);  // between levels nothing is counted
    PlayLevel(0.6);
    EXPECT_TRUE(On(gift->parentContainer)) << "49.5 + 0.6 s played";
    EXPECT_FALSE(GiftManager::giftReady);
    EXPECT_FLOAT_EQ(SaveManager::saveContainer.progression.inGameTime, 0.0f) << "counting starts again";
    EXPECT_FLOAT_EQ(gift->timeBeforeGift, GameManager::gifts_rate);
    EXPECT_TRUE(FileSave().progression.b_hasGotFirstGift) << "the first opening is saved at once";
    gift->OnClick_NoThanks();
    gift->DisableAll();

    // A restart: the save as the file holds it, the gift created again.
    SaveManager::saveContainer.progression.b_hasGotFirstGift = false;
    SaveManager::saveContainer = FileSave();
    world = std::make_unique<engine::World>(3u);
    const test_support::RecordedServices services = test_support::AddRecordedServices(*world);
    analytics = services.analytics;
    world->CreateGameObject("GameManager").AddComponent<GameManager>();
    world->Tick(kFrame);
    gift = &MakeGift();
    EXPECT_FLOAT_EQ(gift->timeBeforeGift, 180.0f);
    PlayLevel(179.5);
    EXPECT_FALSE(On(gift->parentContainer));
    PlayLevel(0.6);
    EXPECT_TRUE(On(gift->parentContainer));
}

TEST_F(GiftTest, PlayTimeCountsOnGameTimeWhileALevelRunsIntoTheSave) {
    MakeGift();
    SaveManager::saveContainer.progression.inGameTime = 10.0f;
    SC_UIManager::OnUiStartGame.Raise();
    Seconds(2.0);
    world->time().timeScale = 0.5f;  // a dunk's slow motion
    Seconds(2.0);
    world->time().timeScale = 0.0f;  // the revive offer's freeze
    Seconds(2.0);
    world->time().timeScale = 1.0f;
    SC_UIManager::OnUiEndGame.Raise(false);
    Seconds(3.0);
    EXPECT_NEAR(SaveManager::saveContainer.progression.inGameTime, 13.0f, 0.05f);
}

// ---- the level end ----------------------------------------------------------------------------------

TEST_F(GiftTest, AReadyGiftWaitsOutBonusLevelsAndLevelsThatFillTheHoopGaugeThenOpensAtTheNextSuitableEnd) {
    struct Case {
        bool bonus;
        float gauge;
        bool won;
        bool opens;
    };
    const Case cases[] = {
        {false, 0.0f, true, true},  {false, 0.0f, false, true},  // won or lost
        {false, 0.87f, true, true},                              // 0.87 + 0.1 stays below 0.98
        {false, 0.9f, true, false}, {false, 0.9f, false, false}, {false, 0.95f, true, false},
        {true, 0.0f, true, false},  {true, 0.5f, false, false},
    };
    GiftManager& gift = MakeGift();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bonus " << c.bonus << " gauge " << c.gauge << " won " << c.won);
        SaveManager::saveContainer.progression.inGameTime = 500.0f;
        SaveManager::saveContainer.customize.newHoopJauge = c.gauge;
        LevelManager::isBonusLevel = c.bonus;
        PlayLevel(0.1, c.won);
        EXPECT_EQ(On(gift.parentContainer), c.opens);
        EXPECT_EQ(GiftManager::giftReady, !c.opens) << "a gift that waits stays ready";
        if (!c.opens) {
            EXPECT_GT(SaveManager::saveContainer.progression.inGameTime, 500.0f) << "and keeps its time";
            // The next ordinary level whose gauge will not fill opens it.
            LevelManager::isBonusLevel = false;
            SaveManager::saveContainer.customize.newHoopJauge = 0.2f;
            PlayLevel(0.1);
            EXPECT_TRUE(On(gift.parentContainer));
        }
        gift.OnClick_NoThanks();
        gift.DisableAll();
    }
}

TEST_F(GiftTest, TheGaugeJudgedIsTheOneTheLevelWasPlayedWithEvenWhenTheEndScreenHearsTheEndFirst) {
    // The end screen subscribes to the level end before GameManager does here, so its fill of
    // this level (0.85 to 0.95) is in the save when the gift hears the stop.
    world = std::make_unique<engine::World>(3u);
    const test_support::RecordedServices services = test_support::AddRecordedServices(*world);
    analytics = services.analytics;
    engine::GameObject& screen = world->CreateGameObject("EndScreen");
    screen.SetActive(false);
    Child(screen, "Parent");
    SC_EndScreen& end = screen.AddComponent<SC_EndScreen>();
    screen.SetActive(true);
    world->Tick(kFrame);
    world->CreateGameObject("GameManager").AddComponent<GameManager>();
    GiftManager& gift = MakeGift();
    world->Tick(kFrame);

    struct Case {
        float gauge;
        bool opens;
    };
    for (const Case& c : {Case{0.85f, true}, Case{0.9f, false}}) {
        SCOPED_TRACE(c.gauge);
        SaveManager::saveContainer.progression.inGameTime = 500.0f;
        SaveManager::saveContainer.customize.newHoopJauge = c.gauge;
        PlayLevel(0.1);
        EXPECT_TRUE(end.b_succes) << "the end screen heard the win";
        EXPECT_NEAR(SaveManager::saveContainer.customize.newHoopJauge, c.gauge + 0.1f, 1e-5f) << "and filled";
        EXPECT_EQ(On(gift.parentContainer), c.opens);
        gift.OnClick_NoThanks();
        gift.DisableAll();
    }
}

// ---- the reward ---------------------------------------------------------------------------------------

TEST_F(GiftTest, AWatchedVideoGivesTheLowestUnownedSkinByTheChanceElseFiftyCoins) {
    struct Case {
        float chance;
        std::vector<int> owned;  // beside skin 0
        int skin;                // 0: coins
    };
    const Case cases[] = {
        {1.0f, {}, 1},
        {1.0f, {1, 2, 4}, 3},        // the lowest unowned, not the next after the highest
        {1.0f, {1, 2, 3, 4}, 5},     // the last jersey's skin too
        {1.0f, {1, 2, 3, 4, 5}, 0},  // every skin owned
        {0.0f, {}, 0},
        {0.0f, {2, 3}, 0},
    };
    GiftManager& gift = MakeGift();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chance " << c.chance << " owned " << c.owned.size());
        SaveContainer::Customize& customize = SaveManager::saveContainer.customize;
        customize.skinUnlockedList = {{0, true}};
        for (int id : c.owned) customize.UnlockSkin(id, true);
        customize.currentSkin = 0;
        SaveManager::saveContainer.progression.i_Coins = 100;
        gift.chanceToWinSkins = c.chance;
        SaveManager::saveContainer.progression.inGameTime = 500.0f;
        PlayLevel(0.1);
        ASSERT_TRUE(On(gift.parentContainer));
        TakeEvents();

        gift.OnClick_ClaimReward();
        ASSERT_TRUE(ads->Close(true));
        EXPECT_EQ(TakeEvents(), (Events{kTry, kSuccess}));
        const SaveContainer file = FileSave();
        EXPECT_FALSE(On(gift.gift)) << "the gift is open";
        if (c.skin > 0) {
            EXPECT_TRUE(file.customize.CheckSkinIsUnlocked(c.skin));
            EXPECT_EQ(file.customize.currentSkin, c.skin) << "worn from the next level";
            EXPECT_EQ(file.progression.i_Coins, 100);
            EXPECT_TRUE(gift.jersey->gameObject().activeSelf());
            EXPECT_EQ(gift.jersey->sprite, PlayerSkin::alljerseyTextures[static_cast<std::size_t>(c.skin - 1)])
                << "skin k wears jersey texture k - 1";
            EXPECT_FALSE(On(gift.coinIcon));
        } else {
            EXPECT_EQ(file.progression.i_Coins, 150);
            EXPECT_EQ(file.customize.currentSkin, 0);
            EXPECT_EQ(file.customize.skinUnlockedList.size(), c.owned.size() + 1) << "no skin given";
            EXPECT_TRUE(On(gift.coinIcon));
            EXPECT_FALSE(gift.jersey->gameObject().activeSelf());
        }
        gift.OnClick_NoThanks();  // the tap-to-close area
        gift.DisableAll();
        gift.ResetGiftWindow();
    }
}

TEST_F(GiftTest, AVideoClosedEarlyGivesNothingAndClosesTheWindowAndTheEventsComeInOrder) {
    GiftManager& gift = MakeGift();
    SaveManager::saveContainer.progression.i_Coins = 100;
    gift.chanceToWinSkins = 1.0f;
    SaveManager::saveContainer.progression.inGameTime = 500.0f;
    TakeEvents();
    PlayLevel(0.1);
    EXPECT_EQ(TakeEvents(), Events{kProposed});

    ads->ready = false;
    gift.OnClick_ClaimReward();
    EXPECT_EQ(TakeEvents(), Events{kTry});
    EXPECT_TRUE(On(gift.parentContainer)) << "no video ready: the window stays";
    EXPECT_FALSE(On(gift.whiteFade));

    ads->ready = true;
    gift.OnClick_ClaimReward();
    ASSERT_TRUE(ads->Close(false));
    EXPECT_EQ(TakeEvents(), Events{kTry}) << "no success";
    EXPECT_TRUE(On(gift.whiteFade)) << "closing, as by no thanks";
    EXPECT_TRUE(On(gift.gift)) << "unopened";
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 100);
    EXPECT_EQ(SaveManager::saveContainer.customize.currentSkin, 0);
    EXPECT_FALSE(SaveManager::saveContainer.customize.CheckSkinIsUnlocked(1));
    gift.DisableAll();
    EXPECT_FALSE(On(gift.parentContainer));

    // A success reported once the window has gone gives nothing either.
    gift.PlannedAction();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(SaveManager::saveContainer.customize.CheckSkinIsUnlocked(1));
}

}  // namespace
