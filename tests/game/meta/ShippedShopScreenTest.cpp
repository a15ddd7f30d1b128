// The skin shop of the shipped UI scene, booted with the game: the start screen's badge and logo
// wobble at exactly the price and after the last price step, its shop button with exactly one
// notification event matching the badge, the shop over the bottom HUD with the shop camera and the
// character in the chosen skin, a draw through the lottery button, the close control, the labels in
// the player's language, and a chest's prize out of the lottery at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/PlayerSkin.h"
#include "game/meta/KeyScreen.h"
#include "game/meta/ShopScreen.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/StartScreen.h"
#include "tests/support/BootedGame.h"
#include "tests/support/Files.h"

namespace {

// Plays the shop as a user would, by clicking the booted scene's buttons, then reads the outcome
// from the save, the analytics log and the scene objects. Boot finds the shop and the start
// screen, so a test calls it before touching either. Game time passes only in Seconds, which ticks
// the world frame by frame. Tests write coins, keys and skins straight into the static save, then
// show a screen or click a button to make the widgets take them up.
constexpr float kFrame = 1.0f / 60.0f;

class ShippedShop : public test_support::BootedGame {
protected:
    ShippedShop() : BootedGame(9) {}

    // ASSERT_* can only be used in a function returning void, so Boot hands its results over
    // through shop and start.
    void Boot(const std::string& language = "English") {
        BootGameIn(language);
        Seconds(0.05f);
        // A player who has answered the consent dialog: it lies over every screen until then.
        SDKs::Manager::OnGDPRResult(true);
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        shop = SC_UIManager::Instance->shopScreen.Get();
        start = SC_UIManager::Instance->start_screen.Get();
        ASSERT_NE(shop, nullptr) << "the screen manager finds the shop";
        ASSERT_NE(start, nullptr);
    }
    void Seconds(float s) {
        // Rounds to the nearest frame and runs at least one: 0.05 s gives 3 ticks, 0.6 s gives 36.
        for (int i = 0, n = std::max(1, static_cast<int>(s / kFrame + 0.5f)); i < n; ++i) world.Tick(kFrame);
    }
    engine::GameObject& Shop(const std::string& path) const { return CanvasObject("ShopScreen/Parent/" + path); }
    const std::string& TextOf(const std::string& path) const { return Shop(path).GetComponent<engine::Text>()->text; }
    // Calls the button's Click directly, without a touch position, so a passing test does not show
    // that the button can be reached on screen.
    void Tap(engine::GameObject& o) { o.GetComponent<engine::Button>()->Click(); }
    // The tween is looked up by the address of the logo's own transform; a wobble put on a parent
    // or child would not be found.
    bool Wobbles() { return engine::TweenSystem::Of(world).IsTweening(&start->shopLogoImage->transform()); }
    int Logged(const std::string& event) const {
        const std::string log = testfiles::ReadFile(config.dataFolder / "analytics.jsonl");
        int count = 0;
        // The quotes are part of the search, so an event whose name merely starts with this one is
        // not counted. Each search resumes one character past the last hit, which moves the loop
        // on to the end of the text.
        for (std::size_t at = log.find("\"" + event + "\""); at != std::string::npos;
             at = log.find("\"" + event + "\"", at + 1))
            ++count;
        return count;
    }

    // The shop opened from the start screen shows these labels; the keys' on its second page.
    void ExpectLabels(const char* title, const char* lottery, const char* keys, const char* close) {
        // Needs a booted game, and leaves the shop open on its second page.
        Tap(CanvasObject("StartScreen/Parent/Shop"));
        Seconds(0.6f);
        EXPECT_EQ(TextOf("Title"), title);
        EXPECT_EQ(TextOf("RandomSkin/Price/Label"), lottery);
        EXPECT_EQ(TextOf("CloseShop/Label"), close);
        Tap(Shop("RightArrow"));
        Seconds(0.5f);
        // Pages count from 0, so one tap on the right arrow leads to page 1.
        EXPECT_EQ(shop->currentPage, 1);
        EXPECT_EQ(TextOf("Keys/Label"), keys);
    }

    ShopScreen* shop = nullptr;
    StartScreen* start = nullptr;
};

TEST_F(ShippedShop, TheBadgeShowsAndTheLogoWobblesExactlyWhileTheNextDrawIsAffordable) {
    Boot();
    EXPECT_FALSE(start->isCanBuyShown()) << "a new player holds no coins";
    SaveContainer& save = SaveManager::saveContainer;
    // The price grows by 50 with each skin owned: 50 for none, 50 + 2 * 50 = 150 for two. The last
    // row owns skins 1 to 8, where no number of coins brings the badge back.
    const struct {
        const char* what;
        int coins;
        int owned;  // skins for sale owned, 1 to owned
        bool badge;
    } cases[] = {
        {"a coin short of the first price", 49, 0, false},   {"exactly the first price", 50, 0, true},
        {"exactly the price after two owned", 150, 2, true}, {"a coin short of it", 149, 2, false},
        {"every price step used", 100000, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The save is static and outlives a row; without this reset the skins unlocked for one row
        // would raise the price of the next.
        save.customize.skinUnlockedList = {{0, true}};
        save.customize.currentSkin = 0;
        for (int id = 1; id <= c.owned; ++id) save.customize.UnlockSkin(id, true);
        save.progression.i_Coins = c.coins;
        // The save was changed behind the shop's back, so the shop checks it again before the
        // start screen is shown and its badge read.
        shop->CheckLockedSkin();
        SC_UIManager::StaticShowScreen(true, "StartScreen");
        EXPECT_EQ(start->isCanBuyShown(), c.badge);
        EXPECT_EQ(Wobbles(), c.badge);
        Seconds(0.3f);
        // The angle is the size of the turn in radians whatever its axis, 0 for an unturned logo.
        // The 0.01 limit is about half a degree, enough to tell a swing from rounding.
        const float turned = glm::angle(start->shopLogoImage->transform().localRotation());
        if (c.badge) {
            EXPECT_GT(turned, 0.01f) << "swinging";
        } else {
            EXPECT_FLOAT_EQ(turned, 0.0f) << "still and upright";
        }
    }
}

TEST_F(ShippedShop, TheShopButtonSendsOneEventMatchingTheBadgeThenOpensTheShopOverTheHud) {
    Boot();
    engine::GameObject& button = CanvasObject("StartScreen/Parent/Shop");
    const std::string on = StartScreen::kOpenShopBadgeOn, off = StartScreen::kOpenShopBadgeOff;
    // 0 coins fall short of the first price and 50 meet it exactly, so the two passes cover both
    // badge states.
    for (const int coins : {0, 50}) {
        SCOPED_TRACE(coins);
        SaveManager::saveContainer.progression.i_Coins = coins;
        SC_UIManager::StaticShowScreen(true, "StartScreen");
        // Read before the tap, because the tap hides the start screen.
        const bool badge = start->isCanBuyShown();
        // The log keeps the events of the earlier pass, so only the increase counts.
        const int onBefore = Logged(on), offBefore = Logged(off);
        Tap(button);
        EXPECT_EQ(Logged(on) - onBefore, badge ? 1 : 0);
        EXPECT_EQ(Logged(off) - offBefore, badge ? 0 : 1);
        EXPECT_TRUE(shop->isShown());
        EXPECT_FALSE(start->isShown());
        EXPECT_TRUE(SC_UIManager::Instance->sc_hudLowScreen->isShown());
        const CameraUtiles& rig = *CameraUtiles::Instance;
        EXPECT_TRUE(rig.shopCamera->enabled());
        EXPECT_FALSE(rig.mainCamera->enabled());
        Seconds(0.6f);
        Tap(Shop("CloseShop"));
        EXPECT_FALSE(shop->isShown());
        EXPECT_FALSE(SC_UIManager::Instance->sc_hudLowScreen->isShown());
        EXPECT_TRUE(start->isShown());
        EXPECT_FALSE(rig.shopCamera->enabled());
        EXPECT_TRUE(rig.mainCamera->enabled());
    }
}

TEST_F(ShippedShop, ADrawThroughTheLotteryButtonPutsTheSkinOnTheCharacterAndLogsIt) {
    Boot();
    // 60 coins pay the first price of 50 and leave 10; with one skin owned the next price is 100.
    SaveManager::saveContainer.progression.i_Coins = 60;
    Tap(CanvasObject("StartScreen/Parent/Shop"));
    Seconds(0.6f);
    EXPECT_EQ(TextOf("RandomSkin/Price/Amount"), "50");
    Tap(Shop("RandomSkin"));
    Seconds(2.0f);
    const int skin = SaveManager::saveContainer.customize.currentSkin;
    // Which skin comes out is left to the draw, so the test accepts 1 to 8; 0 is the default look.
    // It stops here on another value, since the number goes into an object path and a vector index
    // further down.
    ASSERT_TRUE(skin >= 1 && skin <= 8) << skin;
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, 10);
    EXPECT_EQ(TextOf("RandomSkin/Price/Amount"), "100");
    EXPECT_EQ(CanvasObject("HUDLow/Parent/Counter/Total").GetComponent<engine::Text>()->text, "10");
    EXPECT_EQ(Logged(ShopScreen::kUnlockEvent), 1);
    EXPECT_TRUE(Shop("Pages/Content/Page0/Skin" + std::to_string(skin) + "/Item").activeSelf());
    const PlayerSkin* worn = world.FindObjectOfType<PlayerSkin>();
    ASSERT_NE(worn, nullptr);
    EXPECT_TRUE(worn->jerseyObject->activeSelf()) << "the character wears the won jersey";
    // Putting the default look back on, by its button.
    Tap(Shop("Pages/Content/Page0/Skin0"));
    EXPECT_EQ(SaveManager::saveContainer.customize.currentSkin, 0);
    EXPECT_FALSE(worn->jerseyObject->activeSelf());
    EXPECT_TRUE(shop->shopButtons[0]->isSelected);
    EXPECT_FALSE(shop->shopButtons[static_cast<std::size_t>(skin)]->isSelected);
}

TEST_F(ShippedShop, TheLabelsAreEnglish) {
    Boot("English");
    ExpectLabels("Skins", "Unlock random", "Keys", "Close");
}

TEST_F(ShippedShop, TheLabelsFollowTheLanguage) {
    // The title reads the same in both languages, so the other three labels are what prove the
    // switch.
    Boot("German");
    ExpectLabels("Skins", "Zufällig freischalten", "Schlüssel", "Schließen");
}

TEST_F(ShippedShop, AChestsTopPrizeIsAnOwnedSkinInTheShopOnceTheChestScreenCloses) {
    Boot();
    SaveManager::saveContainer.progression.i_key = 3;
    SC_UIManager::Instance->EndGame(true);
    SC_UIManager::StaticShowScreen(true, "KeyScreen");
    Seconds(0.05f);
    SaveManager::saveContainer.customize.UnlockSkin(11, true);  // as the prize chest grants it
    // Only the save knows of the skin so far. This makes sure that the button's later change comes
    // from leaving the chest screen.
    ASSERT_FALSE(shop->shopButtons[11]->isUnlocked);
    SC_UIManager::Instance->keyScreen->OnClick_NoThanks();
    // The chest screen gives way only once the fade is black, so the result cannot be read right
    // after the click; 1.2 s leaves room for that.
    Seconds(1.2f);
    EXPECT_TRUE(shop->shopButtons[11]->isSelected) << "worn, as the chest puts it on";
}

}  // namespace
