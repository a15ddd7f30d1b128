// The gift window of the shipped UI scene, booted with the game and answered through real taps:
// it opens over the end screen, whose buttons wait behind its backdrop, at the level end that sees
// the hoop gauge before the end screen fills it; its video brings the coins through the end
// screen's forced count or the jersey picture of the won skin, which the shop then counts as owned; its closing clip
// hides it and puts it back closed, so that a second gift of the same run opens with both buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/meta/GiftManager.h"
#include "game/meta/ShopScreen.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/BootedGame.h"
#include "tests/support/EndScreenTaps.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ShippedGift : public test_support::BootedGame {
protected:
    void Boot() {
        input = &world.AddSystem<engine::Input>();
        world.AddSystem<engine::EventSystem>();  // touches reach the widgets first, as in the game
        BootGameIn("English");
        Seconds(0.05f);
        // A player who has answered the consent dialog: it lies over every screen until then.
        SDKs::Manager::OnGDPRResult(true);
        gift = world.FindObjectOfType<GiftManager>(true);
        ASSERT_NE(gift, nullptr);
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        end = SC_UIManager::Instance->sc_endScreen.Get();
        ASSERT_NE(end, nullptr);
    }
    void Seconds(float s) {
        for (int i = 0, n = std::max(1, static_cast<int>(s / kFrame + 0.5f)); i < n; ++i) world.Tick(kFrame);
    }
    engine::GameObject& Window(const std::string& path) const {
        return world.Find("GiftCanvas")->transform().Find("Gift/Window/" + path)->gameObject();
    }
    bool Shown(const std::string& path) const { return Window(path).activeInHierarchy(); }
    // A level played a moment with the gift ready, then won; the window has popped in.
    void EndLevelWithGiftReady(float gauge = 0.0f) {
        SaveManager::saveContainer.progression.inGameTime = 500.0f;
        SaveManager::saveContainer.customize.newHoopJauge = gauge;
        SC_UIManager::Instance->OnClickStartGame();
        Seconds(0.2f);
        SC_UIManager::Instance->EndGame(true);
        Seconds(0.6f);
    }
    // A tap where the button is drawn; false when it is not tappable there.
    bool Tap(const std::string& path) {
        glm::vec2 at;
        if (!test_support::TappableAt(Window(path).GetComponent<engine::Button>(), at)) return false;
        input->Press(71, at);
        input->Release(71, at);
        Seconds(0.05f);
        return true;
    }
    // The window as a new gift shows it: the closed gift and both buttons, nothing of a reveal.
    void ExpectClosedState() {
        EXPECT_TRUE(Shown("Panel/Gift"));
        EXPECT_NEAR(Window("Panel/Gift").transform().localScale().x, 1.0f, 1e-3f);
        glm::vec2 at;
        EXPECT_TRUE(test_support::TappableAt(Window("Panel/GiftClaim").GetComponent<engine::Button>(), at));
        EXPECT_TRUE(test_support::TappableAt(Window("Panel/GiftNoThanks").GetComponent<engine::Button>(), at));
        EXPECT_FALSE(Shown("Panel/Prize/Jersey"));
        EXPECT_FALSE(Shown("Panel/Prize/Coins"));
        EXPECT_FALSE(Shown("GiftClose"));
        EXPECT_FALSE(Shown("WhiteFade"));
    }

    engine::Input* input = nullptr;
    GiftManager* gift = nullptr;
    SC_EndScreen* end = nullptr;
};

TEST_F(ShippedGift, ItOpensOverTheEndScreenWhoseButtonsWaitBehindItsBackdrop) {
    Boot();
    const int gifts = world.Find("GiftCanvas")->GetComponent<engine::Canvas>()->sortingOrder;
    EXPECT_GT(gifts, world.Find("Canvas")->GetComponent<engine::Canvas>()->sortingOrder);
    EXPECT_LT(gifts, world.Find("PublisherCanvas")->GetComponent<engine::Canvas>()->sortingOrder)
        << "the consent dialog and the gift's video cover it";
    EXPECT_FALSE(gift->isOpen());

    // 0.85: this level's fill (to 0.95) leaves the gauge short of full; the gift judges the
    // gauge the level was played with, not the one the end screen has just filled.
    EndLevelWithGiftReady(0.85f);
    ASSERT_TRUE(gift->isOpen());
    EXPECT_TRUE(end->isShown());
    EXPECT_NEAR(SaveManager::saveContainer.customize.newHoopJauge, 0.95f, 1e-5f);
    ExpectClosedState();
    Seconds(1.5f);
    glm::vec2 at;
    ASSERT_TRUE(test_support::TappableAt(end->Btn_Collect.Get(), at)) << "collect is drawn under the window";
    EXPECT_FALSE(test_support::TapCollect(world, *input, kFrame)) << "the backdrop takes the tap";

    ASSERT_TRUE(Tap("Panel/GiftNoThanks"));
    Seconds(0.5f);
    EXPECT_FALSE(gift->isOpen()) << "the closing clip hides the window";
    EXPECT_TRUE(test_support::TapCollect(world, *input, kFrame)) << "the end screen takes taps again";
    Seconds(3.0f);

    // 0.9: this level completes the gauge; the gift waits for the hoop-skin offer's level.
    EndLevelWithGiftReady(0.9f);
    EXPECT_FALSE(gift->isOpen());
    EXPECT_TRUE(GiftManager::giftReady);
}

TEST_F(ShippedGift, ASecondGiftOfTheRunOpensClosedWithBothButtonsAfterTheFirstWasRevealed) {
    Boot();
    gift->chanceToWinSkins = 0.0f;
    const int coins = SaveManager::saveContainer.progression.i_Coins;
    EndLevelWithGiftReady();
    ASSERT_TRUE(gift->isOpen());
    ASSERT_TRUE(Tap("Panel/GiftClaim"));
    Seconds(1.5f);  // the video, then the reveal
    EXPECT_TRUE(Shown("Panel/Prize/Coins"));
    EXPECT_FALSE(Shown("Panel/Gift"));
    EXPECT_FALSE(Shown("Panel/GiftClaim"));
    EXPECT_FALSE(Shown("Panel/GiftNoThanks"));
    const std::optional<SaveContainer> file = SaveContainer::Load(SaveManager::SavePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->progression.i_Coins, coins + GiftManager::kGiftCoins);
    EXPECT_EQ(file->progression.currentLeagePoints, 0) << "a gift is no league points";
    EXPECT_FALSE(Shown("GiftClose"));
    Seconds(0.5f);
    ASSERT_TRUE(Tap("GiftClose")) << "the tap-to-close area comes once the prize has settled";
    Seconds(0.5f);
    EXPECT_FALSE(gift->isOpen());
    ASSERT_TRUE(test_support::TapCollect(world, *input, kFrame));
    Seconds(3.0f);

    gift->chanceToWinSkins = 1.0f;
    const ShopScreen* shop = SC_UIManager::Instance->shopScreen.Get();
    ASSERT_NE(shop, nullptr);
    const int price = shop->currentPriceItem;
    EndLevelWithGiftReady();
    ASSERT_TRUE(gift->isOpen());
    ExpectClosedState();
    ASSERT_TRUE(Tap("Panel/GiftClaim"));
    Seconds(1.5f);
    EXPECT_TRUE(Shown("Panel/Prize/Jersey"));
    EXPECT_FALSE(Shown("Panel/Prize/Coins"));
    ASSERT_FALSE(gift->jerseySprites.empty());
    EXPECT_EQ(Window("Panel/Prize/Jersey").GetComponent<engine::Image>()->sprite, gift->jerseySprites[0])
        << "a new save owns skin 0 alone: skin 1's jersey";
    EXPECT_EQ(SaveManager::saveContainer.customize.currentSkin, 1);
    EXPECT_EQ(shop->currentPriceItem, price + shop->basePriceItem) << "the shop counts skin 1 as owned at once";
}

}  // namespace
