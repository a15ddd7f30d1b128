// The chest screen of the shipped UI scene, booted with the game: its nine chests dealt at a
// level's end, opened by their own buttons, its labels in the player's language, the extra-keys
// button and the way out bound by the scene data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameScenes.h"
#include "game/meta/KeyGift.h"
#include "game/meta/KeyScreen.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_FadeScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "tests/support/BootedGame.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ShippedKeyScreen : public test_support::BootedGame {
protected:
    ShippedKeyScreen() : BootedGame(5) {}

    void Boot(const std::string& language) {
        BootGameIn(language);
        Seconds(0.05f);
        // A player who has answered the consent dialog: it lies over every screen until then.
        SDKs::Manager::OnGDPRResult(true);
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        screen = world.FindObjectOfType<KeyScreen>(true);
        ASSERT_NE(screen, nullptr);
    }
    void Seconds(float s) {
        for (int i = 0, n = std::max(1, static_cast<int>(s / kFrame + 0.5f)); i < n; ++i) world.Tick(kFrame);
    }
    engine::GameObject& Object(const std::string& path) const { return CanvasObject("KeyScreen/Parent/" + path); }
    const std::string& TextOf(const std::string& path) const { return Object(path).GetComponent<engine::Text>()->text; }
    void Tap(const std::string& path) { Object(path).GetComponent<engine::Button>()->Click(); }
    // A level ends with three keys held, and the screen is shown as the collection shows it.
    void Visit() {
        SaveManager::saveContainer.progression.i_key = 3;
        SC_UIManager::Instance->EndGame(true);
        SC_UIManager::StaticShowScreen(true, "KeyScreen");
        Seconds(0.05f);
    }

    KeyScreen* screen = nullptr;
};

TEST_F(ShippedKeyScreen, NineChestsForThreeKeysOpenedByTheirButtonsThenTheOfferAndTheWayOut) {
    Boot("English");
    EXPECT_TRUE(quiet.errors.empty()) << quiet.errors.front();
    EXPECT_FALSE(screen->isShown()) << "hidden until a collection leads to it";
    Visit();
    ASSERT_TRUE(screen->isShown());
    ASSERT_EQ(screen->keyGifts.size(), 9u);
    EXPECT_EQ(std::count(screen->coinRewards.begin(), screen->coinRewards.end(), KeyScreen::kTopPrizeSlot), 1);
    EXPECT_EQ(TextOf("Title"), "Open a chest!");
    EXPECT_EQ(TextOf("KeysLeft/Label"), "Keys left");
    EXPECT_FALSE(Object("NoThanks").activeSelf());

    const int coinsBefore = SaveManager::saveContainer.progression.i_Coins;
    int won = 0;
    for (int i : {2, 4, 6}) {
        Tap("Chests/Chest" + std::to_string(i));
        const KeyGift& gift = *screen->keyGifts[static_cast<std::size_t>(i)].Get();
        EXPECT_FALSE(gift.isClosed()) << "chest " << i << "'s button opens chest " << i;
        if (!gift.isBestReward) {
            won += gift.coinsReward;
            EXPECT_EQ(TextOf("Chests/Chest" + std::to_string(i) + "/Reward/Coins/Amount"),
                      std::to_string(gift.coinsReward));
        }
    }
    EXPECT_EQ(screen->keyCount, 0);
    Tap("Chests/Chest0");
    EXPECT_TRUE(screen->keyGifts[0]->isClosed()) << "no key left";
    EXPECT_TRUE(Object("MoreKeys").activeSelf());
    Seconds(0.6f);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_Coins, coinsBefore + won);
    EXPECT_EQ(TextOf("MoreKeys/Button/Label"), "Get 3 more keys");

    Tap("MoreKeys/Button");  // the desktop's video plays a second and counts as watched
    Seconds(1.1f);
    EXPECT_EQ(screen->keyCount, 3);
    EXPECT_FALSE(Object("MoreKeys").activeSelf());
    for (int i : {0, 1, 3}) Tap("Chests/Chest" + std::to_string(i));
    Seconds(3.1f);
    ASSERT_TRUE(Object("NoThanks").activeSelf());
    EXPECT_EQ(TextOf("NoThanks"), "No thanks");
    Tap("NoThanks");
    EXPECT_EQ(SaveManager::saveContainer.progression.i_key, 0);
    const SC_UI_Screen& fade = *SC_UIManager::Instance->sc_fadeScreen.Get();
    Seconds(0.3f);
    EXPECT_TRUE(fade.isShown());
    EXPECT_TRUE(screen->isShown()) << "the change waits for the black";
    Seconds(0.3f);
    EXPECT_FALSE(screen->isShown());
    EXPECT_TRUE(SC_UIManager::Instance->start_screen->isShown());
    Seconds(0.7f);
    EXPECT_FALSE(fade.isShown()) << "and the fade comes back off";
}

TEST_F(ShippedKeyScreen, ATouchWhereAChestIsDrawnOpensIt) {
    // As the game has them: touches reach the widgets before anything else reads them.
    engine::Input& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::EventSystem>();
    Boot("English");
    Visit();
    glm::vec2 corners[4];
    Object("Chests/Chest4").GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const glm::vec2 at = (corners[0] + corners[2]) * 0.5f;
    input.Press(0, at);
    input.Release(0, at);
    Seconds(0.05f);
    EXPECT_FALSE(screen->keyGifts[4]->isClosed());
    EXPECT_EQ(screen->keyCount, 2);
}

TEST_F(ShippedKeyScreen, TheLabelsFollowTheLanguage) {
    Boot("German");
    Visit();
    EXPECT_EQ(TextOf("Title"), "Öffne eine Truhe!");
    EXPECT_EQ(TextOf("TopPrize/Label"), "Hauptgewinn");
    EXPECT_EQ(TextOf("KeysLeft/Label"), "Übrige Schlüssel");
    for (int i : {0, 1, 2}) Tap("Chests/Chest" + std::to_string(i));
    Seconds(0.05f);  // a label takes its text on its first frame on screen
    EXPECT_EQ(TextOf("MoreKeys/Button/Label"), "3 weitere Schlüssel");
}

}  // namespace
