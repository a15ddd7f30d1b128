// The floating "+{0}" coin text of the screen manager: its colour, scale, text and place for each
// index of a coin in its combo, its rise and fade on real time, the order in which the texts of
// one combo appear, and a combo of coins picked up through the level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/SaveManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Three colours, told apart by their red.
const std::vector<glm::vec4> kColours = {{0.1f, 1, 1, 1}, {0.2f, 1, 1, 1}, {0.3f, 1, 1, 1}};

// A screen manager over a canvas holding the coin text (a label and a coin icon under one parent).
// Without a renderer the canvas is the 1080 x 1920 reference at one pixel a unit.
struct CoinText : ::testing::Test {
    engine::World world;
    engine::GameObject& canvas = world.CreateGameObject("Canvas");
    engine::GameObject& parent = world.CreateGameObject("CoinOnScreen", &canvas.transform());
    engine::Text& text = world.CreateGameObject("Text", &parent.transform()).AddComponent<engine::Text>();
    engine::Image& icon = world.CreateGameObject("Coin", &parent.transform()).AddComponent<engine::Image>();
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();

    void SetUp() override {
        canvas.AddComponent<engine::Canvas>();
        parent.AddComponent<engine::RectTransform>();
        text.gameObject().AddComponent<engine::RectTransform>();
        icon.gameObject().AddComponent<engine::RectTransform>();
        parent.SetActive(false);
        manager.coinOnScreenText = engine::MakeHandle(text);
        manager.coinOnScreenImage = engine::MakeHandle(icon);
        manager.coinOnScreenColors = kColours;
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    float Scale() const { return parent.transform().localScale().x; }
};

struct ComboCase {
    int coins;
    int comboIndex;
    const char* reads;
    int colour;  // index into kColours
    float scale;
};

std::ostream& operator<<(std::ostream& os, const ComboCase& c) {
    return os << c.coins << " coin(s) at combo index " << c.comboIndex;
}

class CoinTextByIndex : public CoinText, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(CoinTextByIndex, ReadsColoursAndScalesByTheIndexInTheCombo) {
    const ComboCase& c = GetParam();
    manager.comboWaiting = c.comboIndex;  // its turn has come
    manager.ShowAddCoinText(c.coins, c.comboIndex);
    EXPECT_TRUE(parent.activeSelf());
    EXPECT_EQ(text.text, c.reads);
    EXPECT_EQ(text.color, kColours[static_cast<std::size_t>(c.colour)]);
    EXPECT_FLOAT_EQ(Scale(), c.scale);
    EXPECT_EQ(icon.color, glm::vec4(1.0f)) << "the icon starts opaque white";
    // Half the screen's width and 30 pixels above half its height, whatever the combo.
    const glm::vec3 at = parent.transform().position();
    EXPECT_NEAR(at.x, 540.0f, 1e-3f);
    EXPECT_NEAR(at.y, 990.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(SC_UIManager, CoinTextByIndex,
                         ::testing::Values(ComboCase{1, 0, "+1", 0, 1.0f}, ComboCase{1, 1, "+2", 1, 1.06f},
                                           ComboCase{1, 2, "+3", 2, 1.12f}, ComboCase{1, 3, "+4", 2, 1.18f},
                                           ComboCase{1, 4, "+5", 2, 1.24f}, ComboCase{1, 5, "+6", 2, 1.3f},
                                           // Past the fifth index the text grows no more.
                                           ComboCase{1, 7, "+8", 2, 1.3f}, ComboCase{1, 40, "+41", 2, 1.3f},
                                           // The opponent's bonus and a coin of several count alike.
                                           ComboCase{5, 0, "+5", 0, 1.0f}, ComboCase{3, 2, "+5", 2, 1.12f}));

TEST_F(CoinText, RisesAndFadesOverTheComboWindowOnRealTimeThenFreesTheCombo) {
    world.time().timeScale = 0.0f;  // the dunk's slow motion and the revive offer stop game time
    manager.ShowAddCoinText(1, 0);
    const float startY = parent.transform().position().y;
    Frames(30);  // half the window of a new level manager (1 s)
    EXPECT_GT(text.color.a, 0.5f) << "InQuart: most of the text is still there halfway";
    EXPECT_LT(text.color.a, 1.0f);
    EXPECT_GT(parent.transform().position().y, startY);
    EXPECT_EQ(manager.comboWaiting, 1) << "the next index may show 0.1 s after this one";
    Frames(31);
    EXPECT_FLOAT_EQ(text.color.a, 0.0f);
    EXPECT_EQ(glm::vec3(text.color), glm::vec3(kColours[0])) << "only its alpha fades";
    EXPECT_EQ(icon.color, glm::vec4(1, 1, 1, 0));
    EXPECT_NEAR(parent.transform().position().y, startY + 50.0f, 1e-3f);
    EXPECT_EQ(manager.comboWaiting, 0) << "the faded text frees the combo";
}

TEST_F(CoinText, TheTextsOfOneComboAppearInOrderATenthOfASecondApart) {
    // Three coins of one combo picked up in the same frame, asked for out of order.
    manager.ShowAddCoinText(1, 2);
    manager.ShowAddCoinText(1, 0);
    manager.ShowAddCoinText(1, 1);
    std::vector<std::string> seen{text.text};
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (seen.back() != text.text) seen.push_back(text.text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"+1", "+2", "+3"}));
    EXPECT_EQ(glm::vec3(text.color), glm::vec3(kColours[2])) << "the last one fades in its own colour";
}

TEST_F(CoinText, ANewTextRestartsTheOneWidgetAndAnOldTurnWaitsForTheNextCombo) {
    manager.ShowAddCoinText(1, 0);
    Frames(42);  // 0.7 s into the first fade
    const float faded = text.color.a;
    manager.ShowAddCoinText(1, 1);
    EXPECT_EQ(text.text, "+2");
    EXPECT_FLOAT_EQ(text.color.a, 1.0f) << "the first text's fade is stopped, not completed";
    EXPECT_LT(faded, 1.0f);
    EXPECT_EQ(parent.transform().childCount(), 2u) << "the same label and icon, no new widget";

    // Index 1 again: its turn has passed (the count moved on to 2), so it waits for the second
    // text to fade (the count back to 0) and for the next combo to climb to 1.
    Frames(12);
    ASSERT_EQ(manager.comboWaiting, 2);
    manager.ShowAddCoinText(7, 1);
    Frames(18);  // 1.2 s: the first fade would have ended by now
    EXPECT_EQ(manager.comboWaiting, 2) << "the stopped first fade must not free the combo";
    Frames(32);  // past the second text's fade, 1 s after it began
    EXPECT_EQ(manager.comboWaiting, 0);
    EXPECT_EQ(text.text, "+2") << "not dropped, but not shown out of turn either";
    manager.ShowAddCoinText(1, 0);
    EXPECT_EQ(text.text, "+1");
    Frames(8);
    EXPECT_EQ(text.text, "+8") << "its turn came back 0.1 s after the next combo's first text";
}

TEST_F(CoinText, ALevelsEndLetsTheTextsFinishAndTheNextStartFreesTheCombo) {
    manager.ShowAddCoinText(1, 0);
    manager.ShowAddCoinText(1, 1);
    manager.EndGame(true);
    Frames(20);
    EXPECT_EQ(text.text, "+2") << "a text asked for during the level still shows after its end";
    ASSERT_EQ(manager.comboWaiting, 2);
    SC_UIManager::OnUiStartGame.Raise();
    EXPECT_EQ(manager.comboWaiting, 0) << "each level starts its combo texts afresh";
}

TEST_F(CoinText, NoneIsShownWhenSwitchedOff) {
    manager.debug_displayCoin = false;
    manager.ShowAddCoinText(1, 0);
    Frames(10);
    EXPECT_FALSE(parent.activeSelf());
    EXPECT_EQ(manager.comboWaiting, 0);
}

TEST(CoinTextData, NoColourIsNamedOnceAndALabelStraightUnderTheCanvasMovesAlone) {
    test_support::LogCapture log;
    testsupport::GameDataSession session(std::string(DD_SOURCE_DIR) + "/data");
    engine::GameObject& ui = session.Build(engine::Json::parse(R"({"name": "UI",
        "components": {"Canvas": {}, "SC_UIManager": {"coinOnScreenText": "UI/Text"}},
        "children": [{"name": "Text", "components": {"RectTransform": {}, "Text": {}}}]})"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("'coinOnScreenColors'"), std::string::npos) << log.errors[0];
    SC_UIManager& manager = *ui.GetComponent<SC_UIManager>();
    engine::Text& text = *ui.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
    manager.ShowAddCoinText(1, 0);
    EXPECT_EQ(text.text, "") << "nothing to colour it with";
    EXPECT_EQ(log.errors.size(), 1u) << "not again at every coin";

    manager.coinOnScreenColors = kColours;
    manager.ShowAddCoinText(1, 1);
    for (int i = 0; i < 8; ++i) session.world.Tick(kFrame);  // its turn comes 0.1 s after the first
    EXPECT_EQ(text.text, "+2");
    EXPECT_EQ(ui.transform().localScale(), glm::vec3(1.0f)) << "the canvas is not the text's to scale";
    EXPECT_FLOAT_EQ(text.transform().localScale().x, 1.06f);
}

// ---- through the level -----------------------------------------------------------------------

engine::GameObject& Court(engine::World& world, engine::Transform* parent) {
    engine::GameObject& root = world.CreateGameObject("Court", parent);
    world.CreateGameObject("Player", &root.transform());
    world.CreateGameObject("StartDunkCamera", &root.transform()).AddComponent<engine::Camera>();
    world.CreateGameObject("LevelWall", &root.transform()).AddComponent<engine::BoxCollider>(glm::vec3(8, 4, 40));
    world.CreateGameObject("Shot3Points", &root.transform());
    return root;
}

// The coin text above with an end screen and a level manager that has built its level and started
// play, as the Gameplay and UI scenes hold them.
struct LevelCoins : CoinText {
    SC_EndScreen* endScreen = nullptr;
    void SetUp() override {
        CoinText::SetUp();
        SaveManager::NewContainer();
        engine::GameObject& screen = world.CreateGameObject("EndScreen");
        world.CreateGameObject("Parent", &screen.transform());
        endScreen = &screen.AddComponent<SC_EndScreen>();
        manager.sc_endScreen = engine::MakeHandle(*endScreen);  // made after the manager looked for it
        world.RegisterTemplate("court", &Court);
        LevelManager& level = world.CreateGameObject("Level").AddComponent<LevelManager>();
        level.gameContainerRef = engine::MakeHandle(world.CreateGameObject("GameContainer"));
        level.listLevels = {{"court"}};
        level.listBonusLevels = {{"court"}};
        level.cooldownComboTimer = 0.5f;
        Frames(1);  // the level is built
        GameManager::OnGameStart.Raise();
    }
};

TEST_F(LevelCoins, ACombosCoinsShowInTurnAndAllCountOnTheEndScreen) {
    endScreen->i_CollectedCoins = 4;  // left from a skipped level
    LevelManager::AddCoins(1, true);
    LevelManager::AddCoins(1, false);  // a coin on the court: counted, not shown
    LevelManager::AddCoins(1, true);
    EXPECT_EQ(text.text, "+1");
    Frames(7);
    EXPECT_EQ(text.text, "+2");
    EXPECT_EQ(glm::vec3(text.color), glm::vec3(kColours[1]));
    EXPECT_FLOAT_EQ(Scale(), 1.06f);
    Frames(40);  // past the level's window of 0.5 s: the combo has closed and the text faded
    EXPECT_FLOAT_EQ(text.color.a, 0.0f) << "the fade lasts the level's combo window";
    LevelManager::AddCoins(1, true);
    EXPECT_EQ(text.text, "+1") << "a new combo";
    EXPECT_EQ(text.color, kColours[0]);
    EXPECT_EQ(endScreen->i_CollectedCoins, 8);
}

}  // namespace
