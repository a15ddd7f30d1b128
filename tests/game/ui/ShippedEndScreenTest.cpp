// The end screen as the shipped UI scene draws it, in each language a test boots: hidden at load,
// the outcome texts of a win and of a loss, the buttons the scene binds to its handlers, and a
// collection tapped where its button is drawn that leaves the coins in the saved file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/BootedGame.h"
#include "tests/support/EndScreenTaps.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Texts {
    std::string language, wonTitle, wonButton, lostTitle, lostButton, triple, noThanks, skip;
};

class ShippedEndScreen : public test_support::BootedGame, public ::testing::WithParamInterface<Texts> {
protected:
    void Boot() {
        BootGameIn(GetParam().language);
        Seconds(0.05f);
        // A player who has answered the consent dialog: it lies over every screen until then.
        SDKs::Manager::OnGDPRResult(true);
        ASSERT_NE(SC_UIManager::Instance, nullptr);
        screen = SC_UIManager::Instance->sc_endScreen.Get();
        ASSERT_NE(screen, nullptr);
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
    const std::string& TextOf(const char* path) const {
        return CanvasObject(std::string("EndScreen/Parent/") + path).GetComponent<engine::Text>()->text;
    }
    bool Shown(const char* path) const {
        return CanvasObject(std::string("EndScreen/Parent/") + path).activeInHierarchy();
    }
    // Shown, drawn and taking taps (a bob button's pop switches its object on even when it is not
    // offered; it is then undrawn and inert).
    bool Offered(const char* path) const {
        const engine::GameObject& o = CanvasObject(std::string("EndScreen/Parent/") + path);
        const auto* button = o.GetComponent<engine::Button>();
        const auto* image = o.GetComponent<engine::Image>();
        return o.activeInHierarchy() && button && button->interactable && image && image->enabled();
    }
    SC_EndScreen* screen = nullptr;
};

TEST_P(ShippedEndScreen, ItShowsEachOutcomeInThePlayersLanguageAndItsCollectBanksTheCoinsInTheFile) {
    const Texts& t = GetParam();
    engine::Input& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::EventSystem>();  // touches reach the widgets first, as in the game
    Boot();
    EXPECT_FALSE(screen->isShown());
    EXPECT_EQ(screen->s_screen_name, "EndScreen");

    screen->i_CollectedCoins = 7;
    SC_UIManager::Instance->EndGame(true);
    Seconds(1.5f);
    EXPECT_TRUE(screen->isShown());
    EXPECT_EQ(TextOf("Title"), t.wonTitle);
    EXPECT_EQ(TextOf("Collect/Label"), t.wonButton);
    EXPECT_EQ(TextOf("TripleCollect/Label"), t.triple);
    EXPECT_EQ(TextOf("CoinsRow/Amount"), "7");
    EXPECT_TRUE(Offered("TripleCollect"));
    EXPECT_FALSE(Offered("Collect"));
    EXPECT_TRUE(Shown("Points"));
    EXPECT_FALSE(Shown("SkipLevel"));
    EXPECT_TRUE(Shown("HoopGauge")) << "a won level fills the hoop gauge";
    Seconds(4.0f);
    EXPECT_EQ(TextOf("NoThanksTriple"), t.noThanks);
    const int before = SaveManager::saveContainer.progression.i_Coins;
    ASSERT_TRUE(test_support::TapCollect(world, input, kFrame)) << "the no-thanks collects";
    const std::optional<SaveContainer> file = SaveContainer::Load(SaveManager::SavePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->progression.i_Coins, before + 7);
    EXPECT_EQ(file->progression.currentLeagePoints, 7);
    Seconds(3.0f);
    EXPECT_FALSE(screen->isShown());

    for (int loss = 0; loss < 2; ++loss) {
        SC_UIManager::Instance->EndGame(false);
        Seconds(1.5f);
        EXPECT_EQ(TextOf("Title"), t.lostTitle);
        EXPECT_EQ(TextOf("Collect/Label"), t.lostButton);
        EXPECT_FALSE(Offered("TripleCollect"));
        EXPECT_TRUE(Offered("Collect"));
        EXPECT_FALSE(Shown("HoopGauge"));
        EXPECT_EQ(Shown("SkipLevel"), loss == 1) << "the skip from the second loss in a row";
        ASSERT_TRUE(test_support::TapCollect(world, input, kFrame));
        Seconds(3.0f);
    }
    EXPECT_EQ(TextOf("SkipLevel/Label"), t.skip);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedEndScreen,
                         ::testing::Values(Texts{"English", "Level complete!", "Collect", "Level failed", "Try again",
                                                 "Collect x3", "No thanks", "Skip level"},
                                           Texts{"German", "Level geschafft!", "Einsammeln", "Level nicht geschafft",
                                                 "Nochmal versuchen", "x3 einsammeln", "Nein danke",
                                                 "Level überspringen"}),
                         [](const auto& info) { return info.param.language; });

}  // namespace
