// The skin shop built in code over a canvas: the lottery's price after each win and at the end,
// the owned skins (the current one included) out of the lottery at creation and whenever ownership
// is read again, the draws on the world's seeded generator, the pages settled by the touch
// controller's release (two and three pages, under and over the swipe), the opening on page 0, the
// cameras and the touch handlers while shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraUtiles.h"
#include "game/meta/ShopButton.h"
#include "game/meta/ShopScreen.h"
#include "game/player/Controller.h"
#include "game/save/SaveManager.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/Files.h"
#include "tests/support/FreshSave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedServices.h"

namespace fs = std::filesystem;

namespace {

// Turns seconds into a number of ui.Frame() calls, so the times below hold only as long as one
// such frame advances the world by the same 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;
// The shop's button list is filled in id order, so a skin's id is also its index there.
constexpr int kSkins = 13;   // ids 0 to 12
constexpr int kForSale = 8;  // skins 1 to 8
// After k wins a draw costs 50 x (k + 1), which makes 400 the last price paid and 450 the value
// that stands for sold out.
constexpr int kBasePrice = 50;

using Skin = SaveContainer::Customize::SkinUnlocked;

// A shop as the UI scene holds one, on `pages` pages a canvas wide (skins 0 to 8 on the first,
// 9 to 12 on the last), over a canvas of 1080 x 1920 units, beside the camera rig's main and shop
// cameras.
class ShopFixture : public ::testing::Test {
protected:
    // The fresh save comes first, since the shop reads ownership and coins from it when it is
    // built. The camera rig is put together while inactive, so its component wakes with both
    // camera handles set. The shop camera is then turned off, the state in which a closed shop
    // finds it.
    void SetUp() override {
        dir = test_support::FreshSave("shop");
        // More than the eight draws cost together (50 + 100 + ... + 400 = 1800), so coins never
        // stop a draw unless a test lowers them.
        SaveManager::saveContainer.progression.i_Coins = 10000;
        analytics = test_support::AddRecordedServices(ui.world).analytics;
        engine::GameObject& rigObject = ui.world.CreateGameObject("CameraRig");
        mainCamera = &ui.world.CreateGameObject("MainCamera", &rigObject.transform()).AddComponent<engine::Camera>();
        shopCamera = &ui.world.CreateGameObject("ShopCamera", &rigObject.transform()).AddComponent<engine::Camera>();
        rigObject.SetActive(false);
        CameraUtiles& rig = rigObject.AddComponent<CameraUtiles>();
        rig.mainCamera = engine::MakeHandle(*mainCamera);
        rig.shopCamera = engine::MakeHandle(*shopCamera);
        rigObject.SetActive(true);
        shopCamera->SetEnabled(false);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The anchors span the whole parent, so a page is as wide as the view that scrolls it. The
    // shop's root is made with no parent widget.
    engine::GameObject& Stretched(const std::string& name, engine::GameObject* parent) {
        return ui.Widget(name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, parent);
    }
    // Every box is anchored to the middle of its parent, so boxes lie on top of each other. That
    // does no harm here: the tests call the shop's methods and raise the controller's events
    // instead of touching a spot on the canvas.
    engine::GameObject& Box(const std::string& name, engine::GameObject& parent) {
        engine::GameObject& o = ui.Widget(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}},
                                          &parent);
        return o;
    }

    // Builds a shop on `pages` pages from the save as it stands, as a launch creates it.
    ShopScreen& Build(int pages = 2) {
        // Some tests build several shops in one world; the counter keeps their object names apart.
        engine::GameObject& root = Stretched("ShopScreen" + std::to_string(built++), nullptr);
        root.SetActive(false);  // the fields are in place before the screen wakes, as from the scene file
        engine::GameObject& content = Stretched("Parent", &root);
        // The shop starts closed: its content stays hidden until ShowScreen.
        content.SetActive(false);
        ShopScreen& s = root.AddComponent<ShopScreen>();
        s.s_screen_name = "ShopScreen";
        s.basePriceItem = kBasePrice;

        engine::GameObject& view = Stretched("Pages", &content);
        view.AddComponent<engine::Image>();
        engine::ScrollRect& scroll = view.AddComponent<engine::ScrollRect>();
        scroll.vertical = false;
        engine::GameObject& pageRow = Stretched("Content", &view);
        scroll.content = engine::MakeHandle(*pageRow.GetComponent<engine::RectTransform>());
        s.pageScrollRect = engine::MakeHandle(scroll);
        s.contentPageParent = scroll.content;
        std::vector<engine::GameObject*> pageObjects;
        for (int i = 0; i < pages; ++i) {
            engine::GameObject& page = Stretched("Page" + std::to_string(i), &pageRow);
            pageObjects.push_back(&page);
            // Pages and their marks are added in page order, so the index in both lists is the
            // page number.
            s.shopPagesParents.push_back(engine::MakeHandle(*page.GetComponent<engine::RectTransform>()));
            s.pointsMarkPageImages.push_back(
                engine::MakeHandle(Box("Mark" + std::to_string(i), content).AddComponent<engine::Image>()));
        }
        for (int id = 0; id < kSkins; ++id) {
            // With three pages the middle one stays empty; it is there only to be scrolled over.
            engine::GameObject& b = Box("Skin" + std::to_string(id), *pageObjects[id < 9 ? 0 : pages - 1]);
            b.AddComponent<engine::Image>();
            ShopButton& button = b.AddComponent<ShopButton>();
            button.button = engine::MakeHandle(b.AddComponent<engine::Button>());
            button.unkownObject = engine::MakeHandle(Box("Locked", b));
            button.itemObject = engine::MakeHandle(Box("Item", b));
            button.whiteOnImage = engine::MakeHandle(Box("Flash", b).AddComponent<engine::Image>());
            button.selectedBorderImage = engine::MakeHandle(Box("Border", b).AddComponent<engine::Image>());
            // Added for each id in turn; Button(id) and the tests that index this list rely on it.
            s.shopButtons.push_back(engine::MakeHandle(button));
            // A skin for sale is in both lists. The second is the lottery's stock, which owned
            // skins leave, while the first keeps all thirteen.
            if (id >= 1 && id <= kForSale) s.shopButtonsPurchasable.push_back(engine::MakeHandle(button));
        }
        engine::GameObject& lottery = Box("RandomSkin", content);
        s.randomSkinButtonImage = engine::MakeHandle(lottery.AddComponent<engine::Image>());
        s.randomSkinButton = engine::MakeHandle(lottery.AddComponent<engine::Button>());
        // The two sprites are separate textures, so the tests can tell which one the button wears
        // by comparing pointers.
        s.randomSkinButtonSpriteOn = spriteOn;
        s.randomSkinButtonSpriteOff = spriteOff;
        engine::GameObject& price = Box("Price", lottery);
        s.randomSkinPriceParent = engine::MakeHandle(price);
        s.randomSkinPriceText = engine::MakeHandle(Box("Amount", price).AddComponent<engine::Text>());
        s.endRandomSkinPriceParent = engine::MakeHandle(Box("AllUnlocked", lottery));
        engine::GameObject& keys = Box("Keys", content);
        s.keyPanel = engine::MakeHandle(keys);
        for (int i = 0; i < 3; ++i) s.keysObject.push_back(engine::MakeHandle(Box("Key" + std::to_string(i), keys)));
        // One loop builds both arrows; the first letter of the name picks the fields the image and
        // the button go into.
        for (const char* side : {"LeftArrow", "RightArrow"}) {
            engine::GameObject& arrow = Box(side, content);
            (side[0] == 'L' ? s.leftArrow : s.rightArrow) = engine::MakeHandle(arrow.AddComponent<engine::Image>());
            (side[0] == 'L' ? s.leftArrowButton
                            : s.rightArrowButton) = engine::MakeHandle(arrow.AddComponent<engine::Button>());
        }
        // Waking comes after the last handle is set, and the screen then reads ownership from the
        // save as it stands at this moment. A test that wants a certain ownership has to write it
        // before calling Build.
        root.SetActive(true);
        ui.Frame();  // its start lays the pages out
        // The helpers below act on the shop built last; a test that goes on with an earlier one
        // has to put this pointer back.
        shop = &s;
        return s;
    }

    // Rounds to the nearest frame: 0.32 s is 19 frames and 2 s is 120. A time under half a frame
    // runs none.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) ui.Frame();
    }
    // Opens the shop and lets the opening pin run out, so the pages take touches.
    void Open() {
        shop->ShowScreen(true);
        // Paging is blocked for a moment after the opening, and a touch begun in that time is
        // ignored on release.
        Seconds(0.6f);
        ASSERT_TRUE(shop->canScroll);
    }
    // A finger that dragged the pages to `x` and lifts there, as the touch controller reports it.
    void Swipe(float x) {
        // The touch must begin first: a release counts only if the shop accepted the touch that
        // came before it.
        Controller::onTouchEnter.Raise(glm::vec3(0.5f));
        // Places the pages directly where the drag would have left them; x may lie outside 0 to 1,
        // as when a finger pulls past the first or last page.
        shop->pageScrollRect->SetHorizontalNormalizedPosition(x);
        Controller::onTouchRelease.Raise(glm::vec3(0.0f));
    }
    float X() const { return shop->scrollPosition(); }
    // One lottery, to its end: the skin it gave.
    int Draw() {
        // The skin worn before is owned and so not in the stock, which is why the winner must
        // differ from it.
        const int before = SaveManager::saveContainer.customize.currentSkin;
        shop->OnClick_UnlockRandom();
        // Long enough for the whole draw; the check for isDrawing fails if a longer animation ever
        // outlasts it.
        Seconds(2.0f);
        EXPECT_FALSE(shop->isDrawing());
        const int won = SaveManager::saveContainer.customize.currentSkin;
        EXPECT_NE(won, before) << "a draw puts on the skin it gives";
        return won;
    }
    // Counts exact names over all events since the test began, including those of shops built
    // earlier in it.
    int Events(const std::string& name) const {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [&](const auto& e) { return e.name == name; }));
    }
    const ShopButton& Button(int id) const { return *shop->shopButtons[static_cast<std::size_t>(id)].Get(); }
    // Looks at the object's own flag and not its parents', so it also answers for a shop that was
    // built but never opened.
    bool Shown(const engine::Handle<engine::GameObject>& o) const { return o->activeSelf(); }

    // Declared before the UI scene and so destroyed after it: the capture is still there while the
    // scene is torn down.
    test_support::LogCapture log;
    uitest::UiScene ui{{540, 960}};
    fs::path dir;
    // Set by SetUp. This and the two cameras point at things other objects hold; nothing here
    // frees them.
    publisher::RecordingAnalytics* analytics = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::Camera* shopCamera = nullptr;
    std::shared_ptr<engine::Texture> spriteOn = engine::Texture::FromPixels(1, 1, {0, 255, 0, 255});
    std::shared_ptr<engine::Texture> spriteOff = engine::Texture::FromPixels(1, 1, {90, 90, 90, 255});
    // The shop the helpers act on, null until the first Build.
    ShopScreen* shop = nullptr;
    int built = 0;
};

TEST_F(ShopFixture, EachWinRaisesThePriceAStepUntilTheLastSkinForSaleGivesWayToTheEndGroup) {
    Build();
    // 50 x 9 = 450, the price after the eighth win. No draw is ever made at it; reaching it marks
    // the end.
    EXPECT_EQ(shop->maxPriceItem, kBasePrice * (kForSale + 1));
    std::set<int> won;
    // Kept apart from the save and lowered by the expected price each round, so a draw that
    // charges twice or too little shows up: 10000 falls to 9950, then 9850, and to 8200 after the
    // last.
    int coins = SaveManager::saveContainer.progression.i_Coins;
    // k wins: the next draw costs basePrice x (k + 1), a fresh skin for sale each time.
    for (int k = 0; k < kForSale; ++k) {
        SCOPED_TRACE("after " + std::to_string(k) + " wins");
        ASSERT_EQ(shop->currentPriceItem, kBasePrice * (k + 1));
        EXPECT_EQ(shop->randomSkinPriceText->text, std::to_string(kBasePrice * (k + 1)));
        EXPECT_TRUE(Shown(shop->randomSkinPriceParent));
        EXPECT_FALSE(Shown(shop->endRandomSkinPriceParent));
        EXPECT_TRUE(shop->randomSkinButton->interactable);
        const int skin = Draw();
        coins -= kBasePrice * (k + 1);
        EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, coins);
        EXPECT_TRUE(skin >= 1 && skin <= kForSale) << skin;
        // insert reports false for a skin already in the set, which would mean a sold skin had
        // stayed in the stock.
        EXPECT_TRUE(won.insert(skin).second) << "skin " << skin << " sold twice";
        EXPECT_TRUE(SaveManager::saveContainer.customize.CheckSkinIsUnlocked(skin));
        EXPECT_TRUE(Button(skin).isSelected);
        // One more event with each win, so a draw that logs twice or not at all fails in its own
        // round.
        EXPECT_EQ(Events(ShopScreen::kUnlockEvent), k + 1);
    }
    EXPECT_EQ(shop->currentPriceItem, shop->maxPriceItem);
    EXPECT_FALSE(Shown(shop->randomSkinPriceParent));
    EXPECT_TRUE(Shown(shop->endRandomSkinPriceParent));
    EXPECT_FALSE(shop->randomSkinButton->interactable) << "exhausted for good";
    // Called directly, past the disabled button: the method itself has to refuse when the stock is
    // empty.
    shop->OnClick_UnlockRandom();
    EXPECT_FALSE(shop->isDrawing());
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, coins) << "a press after the last skin costs nothing";
    // Read back from the file on disk, because the container in memory would show the right coins
    // even if nothing had been written.
    const auto saved = SaveContainer::FromXml(testfiles::ReadFile(dir / "Save.s"), "Save.s");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->progression.i_Coins, coins) << "each win is written";
}

TEST_F(ShopFixture, OwnedSkinsForSaleAndTheCurrentSkinLeaveTheLotteryAtCreation) {
    // The expected price is 50 x (1 + skins for sale owned). An entry marked false does not count,
    // so taking skin 3 back gives 50. Skin 5 worn without an entry does count and gives 100. Skins
    // 10 and 12 are outside 1 to 8 and leave it at 50, and all eight give 450.
    const struct {
        const char* what;
        std::vector<Skin> owned;
        int current;
        int price;
    } cases[] = {
        {"a new save", {{0, true}}, 0, 50},
        {"one owned", {{0, true}, {3, true}}, 3, 100},
        {"one taken back", {{0, true}, {3, false}}, 0, 50},
        {"the current skin, with no entry, counts as owned", {{0, true}}, 5, 100},
        {"owned prize skins are not for sale", {{0, true}, {10, true}, {12, true}}, 10, 50},
        {"all for sale owned",
         {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}, {8, true}},
         8,
         450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before Build, since this test is about what the shop makes of a save at
        // creation.
        SaveManager::saveContainer.customize.skinUnlockedList = c.owned;
        SaveManager::saveContainer.customize.currentSkin = c.current;
        Build();
        EXPECT_EQ(shop->currentPriceItem, c.price);
        // Only the last case gets there, 450 against 450; exactly one of the two groups on the
        // button must show in each case.
        const bool exhausted = c.price >= shop->maxPriceItem;
        EXPECT_EQ(Shown(shop->endRandomSkinPriceParent), exhausted);
        EXPECT_EQ(Shown(shop->randomSkinPriceParent), !exhausted);
        EXPECT_TRUE(Button(c.current).isSelected);
        // With all eight owned, the check can hold only if the list is empty.
        for (const engine::Handle<ShopButton>& b : shop->shopButtonsPurchasable)
            EXPECT_FALSE(b->isUnlocked) << "an owned skin left in the lottery";
        // Earlier shops stay in the world, so each is switched off before the next is built.
        shop->gameObject().SetActive(false);
    }
}

TEST_F(ShopFixture, ASkinWonElsewhereLeavesTheLotteryAtOnceAndThePriceIsTheRelaunchOne) {
    Build();
    // A chest's top prize and a gift's skin for sale, granted while the game runs.
    SaveManager::saveContainer.customize.UnlockSkin(10, true);
    // Granted after skin 10, so this is the one worn, and the selection below is expected on 4
    // while 10 is merely unlocked.
    SaveManager::saveContainer.customize.UnlockSkin(4, true);
    shop->CheckLockedSkin();
    EXPECT_TRUE(Button(4).isSelected);
    EXPECT_TRUE(Button(10).isUnlocked);
    // Skin 4 alone raises the price; skin 10 was never for sale.
    EXPECT_EQ(shop->currentPriceItem, 2 * kBasePrice);
    // Build points shop at the new screen, so the running one is kept here to compare the two and
    // to go on drawing with it.
    ShopScreen& live = *shop;
    ShopScreen& relaunched = Build();
    EXPECT_EQ(live.currentPriceItem, relaunched.currentPriceItem);
    relaunched.gameObject().SetActive(false);
    // Draw works on this pointer, and the draws below must come from the shop that lived through
    // the grants.
    shop = &live;

    int coins = SaveManager::saveContainer.progression.i_Coins, paid = 0;
    std::set<int> won;
    while (shop->currentPriceItem < shop->maxPriceItem) {
        // Added before the draw, which moves the price on to the next step.
        paid += shop->currentPriceItem;
        won.insert(Draw());
    }
    // The set drops repeats, so seven entries after seven draws means seven different skins.
    EXPECT_EQ(won.size(), static_cast<std::size_t>(kForSale - 1));
    EXPECT_EQ(won.count(4), 0u) << "the gift's skin was sold again";
    // 100 + 150 + ... + 400: seven draws, none for the owned skin.
    EXPECT_EQ(paid, 1750);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, coins - paid);
}

TEST_F(ShopFixture, TheDrawsFollowTheWorldsSeed) {
    const auto winners = [this](std::uint32_t seed) {
        // Each run starts from the same point: the generator seeded, a new save with all skins for
        // sale again, and coins for four draws (50 + 100 + 150 + 200 = 500). Anything left over
        // from the run before would change the order of winners.
        ui.world.random().Seed(seed);
        SaveManager::NewContainer();
        SaveManager::saveContainer.progression.i_Coins = 10000;
        Build();
        std::vector<int> order;
        for (int k = 0; k < 4; ++k) order.push_back(Draw());
        shop->gameObject().SetActive(false);
        return order;
    };
    const std::vector<int> first = winners(3);
    // Holds only if the draws take their chance from the world's generator and nothing unseeded
    // has a part in them.
    EXPECT_EQ(winners(3), first);
    EXPECT_NE(winners(4), first) << "(four draws of eight skins: another seed all but surely differs)";
}

TEST_F(ShopFixture, AReleaseSettlesOnTheNearestPageOrPastASixthOfAPageOnTheNext) {
    // Positions run from 0 on the first page to 1 on the last. Two pages are 1 apart, so a sixth
    // is about 0.167: from page 0, 0.1 falls back and 0.2 turns. Three pages are 0.5 apart and a
    // sixth is about 0.083: 0.05 falls back and 0.1 turns. A longer drag goes to the nearest page,
    // so 0.8 from page 0 lands on 2. Past either end the outer page holds.
    const struct {
        int pages, from;
        float x;  // where the finger left the pages
        int page;
    } cases[] = {
        {2, 0, 0.1f, 0}, {2, 0, 0.2f, 1},  {2, 0, 0.7f, 1},  {2, 0, -0.1f, 0}, {2, 1, 0.9f, 1},
        {2, 1, 0.8f, 0}, {2, 1, 0.3f, 0},  {2, 1, 1.1f, 1},  {3, 0, 0.05f, 0}, {3, 0, 0.1f, 1},
        {3, 0, 0.3f, 1}, {3, 0, 0.8f, 2},  {3, 1, 0.45f, 1}, {3, 1, 0.4f, 0},  {3, 1, 0.55f, 1},
        {3, 1, 0.6f, 2}, {3, 2, 0.95f, 2}, {3, 2, 0.9f, 1},  {3, 2, 0.2f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, from page " + std::to_string(c.from) + " released at " +
                     std::to_string(c.x));
        Build(c.pages);
        Open();
        shop->ClampPage(c.from, false, true);
        // The starting page has to be at rest, or the swipe would set out from a position still
        // moving.
        Seconds(0.4f);
        ASSERT_EQ(shop->currentPage, c.from);
        ASSERT_NEAR(X(), ShopScreen::PagePosition(c.from, c.pages), 1e-4f);
        // The rule is checked alone first, then again through the touch events, which tells a
        // wrong choice of page from a wrong handling of the touch.
        EXPECT_EQ(ShopScreen::ReleasePage(c.x, c.from, shop->pagesValues), c.page);
        Swipe(c.x);
        // The page number changes at the release itself, before the pages have moved there.
        EXPECT_EQ(shop->currentPage, c.page);
        // The settle never takes longer than 0.3 s, and ends on the page's own position.
        Seconds(0.32f);
        // The position is worked out here as page / (pages - 1), without PagePosition, so that a
        // mistake in that function cannot hide itself.
        EXPECT_NEAR(X(), static_cast<float>(c.page) / static_cast<float>(c.pages - 1), 1e-4f);
        EXPECT_TRUE(shop->canScroll);
        shop->gameObject().SetActive(false);
    }
}

TEST_F(ShopFixture, ASettleThatStartsOnItsPageEndsAtOnce) {
    Build();
    Open();
    // Forced off so that the call can be seen to turn it on again; after Open it would be true
    // anyway. The pages already rest on page 0, which leaves no distance to settle.
    shop->canScroll = false;
    shop->ClampPage(0, false, false);
    EXPECT_TRUE(shop->canScroll) << "no frame of settling to wait for";
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(ShopFixture, OpeningAgainShowsTheFirstPageAtOnceItsLeftArrowClearAndOff) {
    Build();
    Open();
    shop->OnClick_RightArrow();
    // Lets the move to page 1 finish, so the arrow's alpha and the panel have reached their final
    // state.
    Seconds(0.5f);
    ASSERT_EQ(shop->currentPage, 1);
    EXPECT_FLOAT_EQ(shop->leftArrow->color.a, 1.0f);
    EXPECT_FALSE(shop->rightArrowButton->interactable) << "the last page's right arrow";
    EXPECT_TRUE(Shown(shop->keyPanel));
    shop->ShowScreen(false);
    // Everything down to the next wait is checked before a frame runs: reopening must jump to page
    // 0, not slide there from page 1 in front of the player.
    shop->ShowScreen(true);
    EXPECT_EQ(shop->currentPage, 0);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FLOAT_EQ(shop->leftArrow->color.a, 0.0f);
    EXPECT_FALSE(shop->leftArrowButton->interactable);
    EXPECT_TRUE(shop->rightArrowButton->interactable);
    EXPECT_TRUE(shop->randomSkinButton->gameObject().activeSelf());
    // The key panel is the exception: it shrinks away over some frames and is switched off only
    // after that.
    Seconds(0.3f);
    EXPECT_FALSE(Shown(shop->keyPanel)) << "shrunk away";
}

TEST_F(ShopFixture, ATouchBegunWhilePagingWasNotAllowedIsIgnoredOnRelease) {
    Build();
    // Open is not used here, because it would wait until paging is allowed and the touch has to
    // begin before that.
    shop->ShowScreen(true);
    Controller::onTouchEnter.Raise(glm::vec3(0.5f));  // within the opening pin
    Seconds(0.6f);
    ASSERT_TRUE(shop->canScroll);
    // Far enough to turn the page, as the second swipe shows with the same 0.9; only the moment
    // the touch began makes the difference.
    shop->pageScrollRect->SetHorizontalNormalizedPosition(0.9f);
    Controller::onTouchRelease.Raise(glm::vec3(0.0f));
    EXPECT_EQ(shop->currentPage, 0);
    // The ignored release must leave no half-finished touch behind for the next one.
    EXPECT_FALSE(shop->hasTouchEnter);
    // The next touch, begun while paging is allowed, turns the page.
    Swipe(0.9f);
    EXPECT_EQ(shop->currentPage, 1);
}

TEST_F(ShopFixture, WhileShownTheShopCameraReplacesTheMainOneAndTheShopHearsTheTouches) {
    Build();
    // The controller's events are static and may have other listeners, so only the change is
    // tested. The one baseline serves both events, which takes for granted that they start with
    // equally many subscribers.
    const std::size_t before = Controller::onTouchRelease.subscriberCount();
    shop->ShowScreen(true);
    EXPECT_TRUE(shopCamera->enabled());
    EXPECT_FALSE(mainCamera->enabled());
    EXPECT_EQ(Controller::onTouchEnter.subscriberCount(), before + 1);
    EXPECT_EQ(Controller::onTouchRelease.subscriberCount(), before + 1);
    // A second subscription would make one release turn the page twice, and hiding might then
    // remove only one of the two.
    shop->ShowScreen(true);  // shown again: still one handler each
    EXPECT_EQ(Controller::onTouchRelease.subscriberCount(), before + 1);
    shop->ShowScreen(false);
    EXPECT_FALSE(shopCamera->enabled());
    EXPECT_TRUE(mainCamera->enabled());
    EXPECT_EQ(Controller::onTouchRelease.subscriberCount(), before);
    EXPECT_FALSE(shop->canScroll);
    // Hiding a shop that was not open leaves the cameras alone (every screen is hidden at a skip).
    mainCamera->SetEnabled(false);
    // The main camera was switched off by hand just before; if a hide without a matching show
    // restored the cameras, it would come on here.
    shop->ShowScreen(false);
    EXPECT_FALSE(mainCamera->enabled());
}

TEST_F(ShopFixture, TheLotteryButtonLooksAffordableOnlyWithTheCoinsAndComesBackAfterAWin) {
    // One coin below the first price, so the refusal below is decided by the coins alone.
    SaveManager::saveContainer.progression.i_Coins = 49;
    Build();
    shop->ShowScreen(true);
    EXPECT_EQ(shop->randomSkinButtonImage->sprite, spriteOff);
    shop->OnClick_UnlockRandom();
    EXPECT_FALSE(shop->isDrawing());
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 49);
    SaveManager::saveContainer.progression.i_Coins = 50;
    // The coins were written straight into the save; showing the screen again is what makes the
    // button compare them with the price anew.
    shop->ShowScreen(true);
    EXPECT_EQ(shop->randomSkinButtonImage->sprite, spriteOn);
    shop->OnClick_UnlockRandom();
    // The draw begins within the press, with no frame run, so a second press in the same frame
    // already finds the button off.
    EXPECT_TRUE(shop->isDrawing());
    EXPECT_FALSE(shop->randomSkinButton->interactable) << "draws never overlap";
    Seconds(2.0f);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 0);
    EXPECT_TRUE(shop->randomSkinButton->interactable) << "back, though 100 is not affordable";
    // The two signs mean different things: interactable tells that no draw is running and skins
    // are left, while the sprite tells whether the coins reach the price, here 0 against 100.
    EXPECT_EQ(shop->randomSkinButtonImage->sprite, spriteOff);
}

}  // namespace
