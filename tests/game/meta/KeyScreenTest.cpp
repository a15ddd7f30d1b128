// The chest screen: the deal (coins and the top prize on random chests, the 35-coin chest once
// every prize is owned), the keys and the offer of three more with its late way out, the video's
// three outcomes, the close that writes the save and goes back to the start screen, and a second
// visit that starts afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/meta/KeyGift.h"
#include "game/meta/KeyScreen.h"
#include "game/publisher/AdService.h"
#include "game/publisher/AnalyticsService.h"
#include "game/publisher/PublisherServices.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "tests/support/Files.h"
#include "tests/support/FreshSave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedServices.h"

namespace fs = std::filesystem;

namespace {

// The tests drive a chest screen in a small world by calling its click handlers directly and
// ticking the world to let time pass, then read the result from the screen, its chests, the
// recorded analytics and the save. Build wires the screen and deals the first row, so it comes
// before any use of the screen or the chests. From there a visit runs from taps that spend keys,
// through the offer and its video, to a close that hands over to the start screen. The save
// container is static and shared with the game code, so SetUp sets the keys and coins that the
// later sums start from.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPrizeSkins = 4;  // skins 9 to 12
const std::string kProposed = "guiClick:rewardedAd:getAdditionalKeys:proposed";
const std::string kTry = "guiClick:rewardedAd:getAdditionalKeys:try";
const std::string kSuccess = "guiClick:rewardedAd:getAdditionalKeys:success";

// A one-pixel opaque texture. Each sprite slot gets its own, so a check on a picture fails when
// the slot is wrong, not just when the picture is absent.
std::shared_ptr<engine::Texture> Picture(std::uint8_t shade) {
    return engine::Texture::FromPixels(1, 1, {shade, shade, shade, 255});
}

// A chest screen as the UI scene holds one, with `rewards` dealt over as many chests, beside a
// start screen and the bottom HUD, over services whose videos the test closes.
class ChestScreen : public ::testing::Test {
protected:
    // Three keys match the three key marks that Build makes, and the 100 coins are the base of the
    // sums checked after a chest pays out.
    void SetUp() override {
        dir = test_support::FreshSave("chests");
        SaveManager::saveContainer.progression.i_key = 3;
        SaveManager::saveContainer.progression.i_Coins = 100;

        const test_support::RecordedServices services = test_support::AddRecordedServices(world);
        ads = services.ads;
        analytics = services.analytics;
        manager = &world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
        // The name must match the coinTemplate name that Build gives each chest. The coin is
        // created under the parent handed in, which lets a test count a burst through the chest's
        // children.
        world.RegisterTemplate("BurstCoin", [](engine::World& w, engine::Transform* parent) -> engine::GameObject& {
            return w.CreateGameObject("BurstCoin", parent);
        });
    }
    void TearDown() override { fs::remove_all(dir); }

    // Makes a screen with the child "Parent", under which Build hangs the chest screen's content,
    // and enters it in the manager's list. The returned reference lasts as long as the world keeps
    // the object.
    template <class T>
    T& MakeScreen(const char* name) {
        engine::GameObject& root = world.CreateGameObject(name);
        world.CreateGameObject("Parent", &root.transform());
        T& screen = root.AddComponent<T>();
        screen.s_screen_name = name;
        manager->li_screens.push_back(engine::MakeHandle<SC_UI_Screen>(screen));
        return screen;
    }
    engine::GameObject& Child(engine::GameObject& parent, const char* name) {
        return world.CreateGameObject(name, &parent.transform());
    }

    // Wires the fields by hand, then starts, deals and shows, in that order. The number of rewards
    // also sets the number of chests.
    void Build(std::vector<int> rewards) {
        screen = &MakeScreen<KeyScreen>("KeyScreen");
        start = &MakeScreen<SC_UI_Screen>("StartScreen");
        hudLow = &MakeScreen<SC_UI_Screen>("HUDLow");
        engine::GameObject& content = world.Find("KeyScreen")->transform().Find("Parent")->gameObject();
        for (std::size_t i = 0; i < rewards.size(); ++i) {
            engine::GameObject& chest = Child(content, ("Chest" + std::to_string(i)).c_str());
            KeyGift& gift = chest.AddComponent<KeyGift>();
            gift.button = engine::MakeHandle(chest.AddComponent<engine::Button>());
            gift.chestImage = engine::MakeHandle(Child(chest, "ChestImage").AddComponent<engine::Image>());
            engine::GameObject& reward = Child(chest, "Reward");
            gift.rewardObject = engine::MakeHandle(reward);
            gift.rewardObjectGroup = engine::MakeHandle(reward.AddComponent<engine::CanvasGroup>());
            engine::GameObject& coinPart = Child(reward, "Coins");
            gift.coinRewardObject = engine::MakeHandle(coinPart);
            gift.rewardImage = engine::MakeHandle(Child(coinPart, "Picture").AddComponent<engine::Image>());
            gift.rewardText = engine::MakeHandle(Child(coinPart, "Amount").AddComponent<engine::Text>());
            gift.topPrizeImage = engine::MakeHandle(Child(reward, "Prize").AddComponent<engine::Image>());
            gift.topPrizeBallImage = engine::MakeHandle(Child(reward, "PrizeBall").AddComponent<engine::Image>());
            gift.coinSprite = coinPicture;
            gift.coinTemplate.name = "BurstCoin";
            screen->keyGifts.push_back(engine::MakeHandle(gift));
            // Kept in the same order as the screen's keyGifts, so an index into this list is also
            // the id that OnClick_OpenGift takes. These are raw pointers and dangle once the
            // chests are destroyed.
            gifts.push_back(&gift);
        }
        for (int i = 0; i < 3; ++i)
            screen->keyImages.push_back(
                engine::MakeHandle(Child(content, ("Key" + std::to_string(i)).c_str()).AddComponent<engine::Image>()));
        // Moved only here because the loop above still needs the size; `rewards` is not to be read
        // after this line.
        screen->coinRewards = std::move(rewards);
        engine::GameObject& banner = Child(content, "Banner");
        screen->topPrizeObject = engine::MakeHandle(banner);
        screen->topPrizeImage = engine::MakeHandle(Child(banner, "Prize").AddComponent<engine::Image>());
        screen->topPrizeBallImage = engine::MakeHandle(Child(banner, "Ball").AddComponent<engine::Image>());
        // Shades 10 to 13 go to the skins and 20 to 23 to their balls, so mixing up the two lists
        // or two slots shows as a different texture.
        for (int i = 0; i < kPrizeSkins; ++i) {
            screen->topPrizeSprites.push_back(Picture(static_cast<std::uint8_t>(10 + i)));
            screen->topPrizeBallSprites.push_back(Picture(static_cast<std::uint8_t>(20 + i)));
        }
        screen->keysLeftObject = engine::MakeHandle(Child(content, "KeysLeft"));
        screen->getKeysAddObject = engine::MakeHandle(Child(content, "MoreKeys"));
        engine::GameObject& noThanks = Child(content, "NoThanks");
        // This image is the graphic whose alpha the fade-in test reads back from the button's
        // object.
        noThanks.AddComponent<engine::Image>();
        screen->noThanksButton = engine::MakeHandle(noThanks.AddComponent<engine::Button>());

        world.Tick(kFrame);  // the screen checks its data and joins the level's end at its start
        // Raised after the tick, since before its start the screen does not hear the event. This
        // deals the row; showing the screen then begins the visit.
        SC_UIManager::OnUiEndGame.Raise(true);
        screen->ShowScreen(true);
        hudLow->ShowScreen(true);
        // The start screen begins hidden and the other two shown, so a close is visible as a
        // change on all three.
        start->ShowScreen(false);
    }

    // Turns seconds into whole ticks. The added half rounds to the nearest count: 2.9 s is 174
    // ticks, and a quotient a hair below 174 would otherwise be cut to 173.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
    int CountOf(const std::string& name) const {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [&](const auto& e) { return e.name == name; }));
    }
    int MarksShown() const {
        return static_cast<int>(std::count_if(screen->keyImages.begin(), screen->keyImages.end(),
                                              [](const auto& m) { return m->enabled(); }));
    }
    // Both conditions count, because leaving disables the button component, while an inactive
    // object hides it just as well.
    bool NoThanksShown() const {
        return screen->noThanksButton->gameObject().activeSelf() && screen->noThanksButton->enabled();
    }
    // Null when the deal had no top prize.
    KeyGift* Prize() const { return screen->currentKeyGiftTopPrize.Get(); }
    // The chests of the row in order, the first `n` closed ones.
    std::vector<int> Closed(std::size_t n) const {
        std::vector<int> ids;
        for (std::size_t i = 0; i < gifts.size() && ids.size() < n; ++i)
            if (gifts[i]->isClosed()) ids.push_back(static_cast<int>(i));
        return ids;
    }
    // The ids are gathered before the first tap, so chests opening on the way do not shift the
    // rest. With fewer than `n` chests closed it taps those there are, and it does not look at the
    // keys.
    void Open(std::size_t n) {
        for (int id : Closed(n)) screen->OnClick_OpenGift(id);
    }
    // A file that does not parse gives a default container, so the checks that follow still have
    // something to compare.
    SaveContainer SavedFile() const {
        auto saved = SaveContainer::FromXml(testfiles::ReadFile(dir / "Save.s"), "Save.s");
        return saved ? *saved : SaveContainer{};
    }

    // Declared before the world, so it is built first and destroyed last and listens for the
    // world's whole life.
    test_support::LogCapture log;
    fs::path dir;
    engine::World world{11};
    std::shared_ptr<engine::Texture> coinPicture = Picture(200);
    publisher::RecordingAnalytics* analytics = nullptr;
    publisher::ScriptedAdService* ads = nullptr;
    SC_UIManager* manager = nullptr;
    KeyScreen* screen = nullptr;
    SC_UI_Screen* start = nullptr;
    SC_UI_Screen* hudLow = nullptr;
    std::vector<KeyGift*> gifts;
};

// Seven chests: six amounts of coins and one slot for the prize. Three keys cannot empty it, which
// is what brings up the offer.
const std::vector<int> kRow = {5, 10, 15, 20, 25, 30, KeyScreen::kTopPrizeSlot};

// One screen is dealt again and again by raising the level's end, and only the list of owned skins
// changes between the cases. The sets gather what 40 deals drew, the other checks hold for each
// deal alone.
TEST_F(ChestScreen, EachDealPutsTheCoinsOnRandomChestsAndTheTopPrizeOnASkinNotOwned) {
    using Skin = SaveContainer::Customize::SkinUnlocked;
    struct Case {
        const char* what;
        std::vector<Skin> owned;
        std::set<int> prizes;  // empty: no prize, the slot holds 35 coins
    };
    const std::vector<Case> cases = {
        {"none owned", {}, {9, 10, 11, 12}},
        {"one left", {{9, true}, {10, true}, {12, true}}, {11}},
        {"an entry taken back counts as not owned", {{9, true}, {10, true}, {11, false}, {12, true}}, {11}},
        {"skins outside the prizes do not matter", {{3, true}, {13, true}}, {9, 10, 11, 12}},
        {"all owned", {{9, true}, {10, true}, {11, true}, {12, true}}, {}},
    };
    Build(kRow);
    for (const Case& c : cases) {
        SaveManager::saveContainer.customize.skinUnlockedList = c.owned;
        std::set<int> drawn, prizeChests;
        for (int deal = 0; deal < 40; ++deal) {
            // The flag alternates so that the deal is checked for both values of the event.
            SC_UIManager::OnUiEndGame.Raise(deal % 2 == 0);
            std::vector<int> coins;
            int best = 0;
            for (std::size_t i = 0; i < gifts.size(); ++i) {
                const KeyGift& g = *gifts[i];
                EXPECT_TRUE(g.isClosed());
                if (g.isBestReward) {
                    ++best;
                    drawn.insert(g.skinRewardID);
                    prizeChests.insert(static_cast<int>(i));
                    EXPECT_EQ(g.giftType, KeyGift::eGiftType::topPrize);
                    EXPECT_EQ(Prize(), &g);
                    // The sprite lists start at skin 9: skin 11 gives slot 2, so shade 12 for the
                    // skin and 22 for the ball.
                    const auto slot = static_cast<std::size_t>(g.skinRewardID - 9);
                    EXPECT_EQ(g.topPrizeImage->sprite, screen->topPrizeSprites[slot]) << c.what;
                    EXPECT_EQ(g.topPrizeBallImage->sprite, screen->topPrizeBallSprites[slot]);
                    EXPECT_EQ(screen->topPrizeImage->sprite, screen->topPrizeSprites[slot]) << "the banner's too";
                    EXPECT_EQ(screen->topPrizeBallImage->sprite, screen->topPrizeBallSprites[slot]);
                    EXPECT_FALSE(g.coinRewardObject->activeSelf());
                } else {
                    coins.push_back(g.coinsReward);
                    EXPECT_EQ(g.giftType, KeyGift::eGiftType::coins);
                    EXPECT_EQ(g.rewardText->text, std::to_string(g.coinsReward));
                    EXPECT_EQ(g.rewardImage->sprite, coinPicture);
                    EXPECT_FALSE(g.topPrizeImage->enabled());
                    EXPECT_TRUE(g.coinRewardObject->activeSelf());
                }
            }
            // The places are random, so the amounts are compared sorted: what counts is that each
            // is dealt once, wherever it lands.
            std::sort(coins.begin(), coins.end());
            if (c.prizes.empty()) {
                EXPECT_EQ(best, 0) << c.what;
                EXPECT_EQ(coins, (std::vector<int>{5, 10, 15, 20, 25, 30, 35})) << c.what;
                EXPECT_FALSE(screen->topPrizeObject->activeSelf()) << "no banner without a prize";
                EXPECT_EQ(Prize(), nullptr);
            } else {
                EXPECT_EQ(best, 1) << c.what;
                EXPECT_EQ(coins, (std::vector<int>{5, 10, 15, 20, 25, 30})) << c.what;
                EXPECT_TRUE(screen->topPrizeObject->activeSelf());
            }
        }
        // With four candidates drawn evenly, one given skin is missed in 40 deals with a chance of
        // 0.75 to the 40th, about 1 in 100,000, so a missing skin points to the draw and not to
        // bad luck.
        EXPECT_EQ(drawn, c.prizes) << c.what << ": every candidate is drawn in 40 deals, and only they";
        if (!c.prizes.empty()) {
            EXPECT_GT(prizeChests.size(), 3u) << c.what << ": the prize moves along the row";
        }
    }
}

TEST_F(ChestScreen, ThreeKeysOpenThreeChestsThenTheOfferShowsAtOnceAndTheWayOutThreeRealSecondsLater) {
    Build(kRow);
    world.time().timeScale = 0.0f;  // the delays and fades run on real time
    EXPECT_EQ(screen->keyCount, 3);
    EXPECT_EQ(MarksShown(), 3);
    EXPECT_FALSE(NoThanksShown()) << "no leaving before the keys are spent";
    EXPECT_FALSE(screen->getKeysAddObject->activeSelf());
    EXPECT_TRUE(screen->keysLeftObject->activeSelf());

    // The same chest twice in a row: the second tap must change neither the count nor the marks.
    screen->OnClick_OpenGift(4);
    screen->OnClick_OpenGift(4);
    EXPECT_EQ(screen->keyCount, 2) << "an open chest takes no second key";
    EXPECT_TRUE(screen->keyImages[0]->enabled());
    EXPECT_FALSE(screen->keyImages[2]->enabled()) << "the last mark shown goes first";
    // These two taps spend the last keys while four chests are still closed, which is the
    // condition for the offer.
    screen->OnClick_OpenGift(0);
    screen->OnClick_OpenGift(1);
    EXPECT_EQ(MarksShown(), 0);
    EXPECT_TRUE(screen->getKeysAddObject->activeSelf()) << "the offer at once";
    EXPECT_FALSE(screen->keysLeftObject->activeSelf());
    EXPECT_FALSE(NoThanksShown());
    EXPECT_EQ(CountOf(kProposed), 1);

    // The count must stay at 0 here and not go below it.
    screen->OnClick_OpenGift(2);
    EXPECT_TRUE(gifts[2]->isClosed()) << "no key, no chest";
    EXPECT_EQ(screen->keyCount, 0);

    // 174 ticks, then 9 more, make 3.05 s, so the two checks stand on either side of the
    // three-second mark at tick 180.
    Seconds(2.9f);
    EXPECT_FALSE(NoThanksShown());
    Seconds(0.15f);
    ASSERT_TRUE(NoThanksShown());
    const engine::Image& graphic = *screen->noThanksButton->GetComponent<engine::Image>();
    EXPECT_LT(graphic.color.a, 0.3f) << "it fades in";
    Seconds(0.5f);
    EXPECT_EQ(graphic.color, glm::vec4(1.0f));
    EXPECT_FALSE(screen->isClosing()) << "leaving is the player's choice";
    // Chests are still closed, so the screen waits without limit, unlike a fully opened row with
    // no keys, which closes by itself.
    Seconds(5.0f);
    EXPECT_FALSE(screen->isClosing());
}

// The sum behind the steps: 3 keys at the start and 3 from each of two videos make 9, the row
// takes 7, and 2 are left over.
TEST_F(ChestScreen, WatchedVideosGiveThreeKeysEachUntilTheRowIsOpenThenTheWayOutEndsTheVisit) {
    Build(kRow);
    Open(3);
    screen->OnClick_GetAdditionalKeys();
    EXPECT_EQ(CountOf(kTry), 1);
    EXPECT_EQ(CountOf(kSuccess), 0) << "nothing before the video closes";
    // The keys and the success event come within this call; no tick is needed before the checks.
    ASSERT_TRUE(ads->Close(true));
    EXPECT_EQ(CountOf(kSuccess), 1);
    EXPECT_EQ(screen->keyCount, 3);
    EXPECT_EQ(MarksShown(), 3);
    EXPECT_FALSE(screen->getKeysAddObject->activeSelf());
    EXPECT_TRUE(screen->keysLeftObject->activeSelf());

    Open(3);  // one chest of seven is still closed: the offer again
    EXPECT_EQ(CountOf(kProposed), 2);
    EXPECT_TRUE(screen->getKeysAddObject->activeSelf());
    screen->OnClick_GetAdditionalKeys();
    ads->Close(true);
    Open(1);  // the last chest, with two keys left
    EXPECT_EQ(screen->keyCount, 2);
    EXPECT_TRUE(Closed(7).empty());
    // Long enough for the way out at 3 s and also past the 2 s after which an open row without
    // keys closes, so a wrong close would have shown by now.
    Seconds(4.0f);
    EXPECT_FALSE(screen->isClosing()) << "keys left: the row being open does not close the screen";
    ASSERT_TRUE(NoThanksShown()) << "shown 3 s after the last offer";
    EXPECT_TRUE(screen->noThanksButton->IsInteractable());
    screen->OnClick_NoThanks();
    EXPECT_TRUE(screen->isClosing());
    EXPECT_FALSE(screen->noThanksButton->enabled());
    Seconds(0.2f);
    EXPECT_FALSE(screen->isShown());
    EXPECT_TRUE(start->isShown());
}

TEST_F(ChestScreen, AVideoClosedEarlyLeavesTheScreenAndNoVideoLeavesTheOfferOn) {
    struct Case {
        const char* what;
        bool ready;
        bool watchedToTheEnd;
        bool closes;
    };
    for (const Case c : {Case{"no video ready", false, false, false}, Case{"closed early", true, false, true}}) {
        SCOPED_TRACE(c.what);
        // Build appends to this list, and after the first case the old pointers lead to destroyed
        // chests.
        gifts.clear();
        Build(kRow);
        // The counts below are per case, so events from the case before must not add to them.
        analytics->events.clear();
        ads->ready = c.ready;
        Open(3);
        screen->OnClick_GetAdditionalKeys();
        EXPECT_EQ(CountOf(kTry), 1) << "sent whatever the video does";
        // Without a ready video there is none to close.
        if (c.ready) ads->Close(c.watchedToTheEnd);
        EXPECT_EQ(screen->isClosing(), c.closes);
        EXPECT_EQ(screen->getKeysAddObject->activeSelf(), true) << "the offer stays until the screen goes";
        EXPECT_EQ(screen->keyCount, 0);
        EXPECT_EQ(CountOf(kSuccess), 0);
        Seconds(0.3f);
        EXPECT_EQ(screen->isShown(), !c.closes);
        EXPECT_EQ(start->isShown(), c.closes);
        // The next case builds screens with the same names, and Build looks up "KeyScreen" by
        // name, so the old ones have to be gone at once. The manager's list is emptied too, as its
        // handles refer to them.
        for (const char* name : {"KeyScreen", "StartScreen", "HUDLow"}) world.DestroyImmediate(*world.Find(name));
        manager->li_screens.clear();
    }
}

// Three chests for three keys, so the last key and the last chest go together and the screen
// closes with no offer.
TEST_F(ChestScreen, CoinsArriveHalfASecondAfterTheTapAndTheSkinAtOnceAndTheCloseWritesThemWithNoKeys) {
    Build({10, 20, KeyScreen::kTopPrizeSlot});
    ASSERT_NE(Prize(), nullptr);
    const int skin = Prize()->skinRewardID;
    SaveContainer::Customize& customize = SaveManager::saveContainer.customize;

    // Some chest with coins: the first one, or the second when the prize lies on the first.
    const int coinChest = Prize() == gifts[0] ? 1 : 0;
    screen->OnClick_OpenGift(coinChest);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 100) << "not at the tap";
    EXPECT_TRUE(gifts[coinChest]->rewardObject->activeSelf());
    // 27 ticks, then 6 more, make 0.55 s, so the payment at half a second falls between the two
    // checks.
    Seconds(0.45f);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 100);
    EXPECT_FALSE(gifts[coinChest]->chestImage->enabled()) << "the chest has faded away";
    EXPECT_NEAR(gifts[coinChest]->rewardObjectGroup->alpha, 1.0f, 1e-4f);
    Seconds(0.1f);
    const int first = gifts[coinChest]->coinsReward;
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 100 + first);
    // The two that are always there are the chest image and the reward object made in Build.
    EXPECT_EQ(gifts[coinChest]->transform().childCount(), 2u + 5u) << "five coins burst from the chest";

    // The prize's position in the list is its chest id.
    screen->OnClick_OpenGift(static_cast<int>(std::find(gifts.begin(), gifts.end(), Prize()) - gifts.begin()));
    EXPECT_EQ(customize.currentSkin, skin) << "worn at once";
    EXPECT_TRUE(customize.CheckSkinIsUnlocked(skin));
    EXPECT_FALSE(fs::exists(dir / "Save.s")) << "nothing is written before the screen closes";

    Open(1);
    EXPECT_EQ(screen->keyCount, 0);
    EXPECT_FALSE(screen->getKeysAddObject->activeSelf()) << "no chest left: no offer";
    Seconds(1.0f);
    EXPECT_EQ(gifts[coinChest]->transform().childCount(), 2u) << "the burst's coins are gone";
    EXPECT_FALSE(screen->isClosing());
    // With the second before it this makes 2.05 s since the last tap, just past the two-second
    // wait. The last chest's coins came in at half a second, so the save holds both amounts: 100 +
    // 10 + 20.
    Seconds(1.05f);
    ASSERT_TRUE(screen->isClosing()) << "2 s after the last chest";
    const SaveContainer saved = SavedFile();
    // The save began with 3 keys and the screen counts its own, so the zero in the file shows that
    // the close writes the keys back.
    EXPECT_EQ(saved.progression.i_key, 0);
    EXPECT_EQ(saved.progression.i_Coins, 100 + 30);
    EXPECT_EQ(saved.customize.currentSkin, skin);
    EXPECT_TRUE(saved.customize.CheckSkinIsUnlocked(skin));
    Seconds(0.2f);
    EXPECT_FALSE(screen->isShown());
    EXPECT_FALSE(hudLow->isShown());
    EXPECT_TRUE(start->isShown());
}

TEST_F(ChestScreen, ASecondVisitStartsWithThreeKeysAndAFreshRow) {
    Build(kRow);
    Open(3);
    // No time has passed since the offer, so the button is not shown yet; the handler is called
    // directly and closes the screen all the same.
    screen->OnClick_NoThanks();
    Seconds(0.3f);
    // A close leaves no keys in the save, so the second visit needs new ones before the screen is
    // shown again.
    SaveManager::saveContainer.progression.i_key = 3;
    SC_UIManager::OnUiEndGame.Raise(false);
    screen->ShowScreen(true);
    EXPECT_FALSE(screen->isClosing());
    EXPECT_EQ(screen->keyCount, 3);
    EXPECT_EQ(MarksShown(), 3);
    EXPECT_FALSE(NoThanksShown());
    EXPECT_FALSE(screen->getKeysAddObject->activeSelf());
    EXPECT_TRUE(screen->keysLeftObject->activeSelf());
    // The first visit left three chests opened partway or fully, so these checks catch a fade, a
    // scale or a reward that was not put back.
    for (const KeyGift* g : gifts) {
        EXPECT_TRUE(g->isClosed());
        EXPECT_TRUE(g->chestImage->enabled());
        EXPECT_EQ(g->chestImage->color, glm::vec4(1.0f));
        EXPECT_EQ(g->chestImage->transform().localScale(), glm::vec3(1.0f)) << "not the opening's 1.2";
        EXPECT_FALSE(g->rewardObject->activeSelf());
    }
    // The delay has to run again from the new offer, and 3.1 s is just past it.
    Open(3);
    EXPECT_EQ(screen->keyCount, 0);
    Seconds(3.1f);
    EXPECT_TRUE(NoThanksShown());
}

TEST_F(ChestScreen, ASecondTopPrizeSlotIsNamedOnceAndDealtAsCoins) {
    Build({10, KeyScreen::kTopPrizeSlot, KeyScreen::kTopPrizeSlot});
    // The one message comes from Build, before the deals below, and the later count shows that
    // they add none.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors.front().find("'coinRewards' must hold exactly one -1"), std::string::npos)
        << log.errors.front();
    for (int deal = 0; deal < 10; ++deal) {
        SC_UIManager::OnUiEndGame.Raise(true);
        std::vector<int> coins;
        // Of three chests one holds the prize, which leaves two amounts: the 10 from the data and
        // 35 for the surplus slot, the same amount a slot pays when all prizes are owned.
        for (const KeyGift* g : gifts)
            if (!g->isBestReward) coins.push_back(g->coinsReward);
        std::sort(coins.begin(), coins.end());
        EXPECT_EQ(coins, (std::vector<int>{10, 35})) << "one prize, never the same skin on two chests";
    }
    EXPECT_EQ(log.errors.size(), 1u) << "said once, not at every deal";
}

}  // namespace
