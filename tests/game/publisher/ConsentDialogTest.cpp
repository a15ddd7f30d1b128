// The consent dialog of the shipped UI scene, booted with the game: shown at the first launch over
// the start screen, where it holds back only the start of a level; its answer recorded in the save
// at once; the analytics gated by it, after a decline and after an accept from the settings; its
// labels in the five languages, each fitting its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/publisher/AdService.h"
#include "game/publisher/ConsentDialog.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/BootedGame.h"
#include "tests/support/Files.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::vec2 kMiddle{540.0f, 960.0f};
constexpr const char* kAccept = "ConsentDialog/Parent/Panel/ConsentAccept";
constexpr const char* kDecline = "ConsentDialog/Parent/Panel/ConsentDecline";

class ShippedConsent : public test_support::BootedGame {
protected:
    void SetUp() override {
        BootedGame::SetUp();
        world.AddSystem<engine::EventSystem>();
        SC_UIManager::OnUiStartGame.Subscribe([this] { ++starts; }, this);
    }
    void TearDown() override {
        SC_UIManager::OnUiStartGame.UnsubscribeOwner(this);
        BootedGame::TearDown();
    }
    void Boot(const std::string& language = "English") {
        BootGameIn(language);
        Frames(60);  // the buttons' pop, one after the other
        ASSERT_NE(ConsentDialog::Instance, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    engine::GameObject& Object(const std::string& path) const {
        return world.Find("PublisherCanvas")->transform().Find(path)->gameObject();
    }
    // A press and release where the player would tap, as the input layer takes it.
    void TapAt(glm::vec2 at) {
        input.Press(0, at);
        Frames(1);
        input.Release(0, at);
        Frames(1);
    }
    void TapButton(const std::string& path) {
        glm::vec2 corners[4];
        Object(path).GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        TapAt((corners[0] + corners[2]) * 0.5f);
    }
    bool DialogShown() const { return ConsentDialog::Instance && ConsentDialog::Instance->isShown(); }
    // The analytics file's lines, "status name" for each, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        std::ifstream in(config.dataFolder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto field = [&line](const std::string& key) {
                const std::size_t at = line.find("\"" + key + "\":");
                if (at == std::string::npos) return std::string("?");
                std::size_t from = at + key.size() + 3;
                if (line[from] != '"') return std::string("null");
                return line.substr(from + 1, line.find('"', from + 1) - from - 1);
            };
            events.push_back(field("status") + " " + field("name"));
        }
        return events;
    }
    // A level started and lost, as the interface raises it.
    void PlayALevel() {
        SC_UIManager::OnUiStartGame.Raise();
        SC_UIManager::Instance->EndGame(false);
        Frames(1);
    }
    // The settings' privacy entry: the flag set again, and the dialog asked for.
    void OpenFromTheSettings() {
        SaveManager::saveContainer.listenToGdprEvent = true;
        SDKs::Manager::Instance()->services().ShowPrivacyDialog();
        Frames(60);
    }
    std::string SavedFile() const { return testfiles::ReadFile(config.dataFolder / SaveManager::s_Filename); }

    engine::Input& input = world.AddSystem<engine::Input>();
    int starts = 0;
};

TEST_F(ShippedConsent, AtTheFirstLaunchItHoldsBackOnlyTheStartOfALevelUntilTheAnswer) {
    Boot();
    EXPECT_TRUE(DialogShown());
    ASSERT_NE(LevelManager::Instance, nullptr);
    EXPECT_NE(LevelManager::Instance->level.Get(), nullptr) << "the level is built behind the dialog";
    EXPECT_TRUE(SC_UIManager::Instance->start_screen->isShown()) << "over the start screen";
    const std::vector<std::string> boot = Events();
    ASSERT_EQ(boot.size(), 2u) << "until an answer, consent stands as given";
    EXPECT_EQ(boot[0], "Start first_app_launch");
    EXPECT_EQ(boot[1].rfind("null AbTesting:", 0), 0u) << boot[1];

    TapAt(kMiddle);
    EXPECT_EQ(starts, 0) << "the dialog takes the start screen's touch";
    EXPECT_TRUE(DialogShown());

    TapButton(kAccept);
    EXPECT_FALSE(DialogShown());
    EXPECT_FALSE(SaveManager::saveContainer.listenToGdprEvent);
    EXPECT_TRUE(SaveManager::saveContainer.gdpr_accepted);
    const std::string saved = SavedFile();
    EXPECT_NE(saved.find("<listenToGdprEvent>false</listenToGdprEvent>"), std::string::npos)
        << "the answer is written at once, so it holds at the next launch";
    TapAt(kMiddle);
    EXPECT_EQ(starts, 1) << "answered, the start screen's touch starts the level";
}

TEST_F(ShippedConsent, ADeclineSilencesAnalyticsAndAnAcceptFromTheSettingsTurnsThemOnAgain) {
    Boot();
    const std::size_t bootEvents = Events().size();
    TapButton(kDecline);
    EXPECT_FALSE(DialogShown());
    EXPECT_FALSE(SaveManager::saveContainer.gdpr_accepted);
    EXPECT_NE(SavedFile().find("<gdpr_accepted>false</gdpr_accepted>"), std::string::npos);
    PlayALevel();
    EXPECT_EQ(Events().size(), bootEvents) << "no line after a decline";

    OpenFromTheSettings();
    EXPECT_TRUE(DialogShown()) << "the privacy entry opens the dialog again";
    PlayALevel();
    EXPECT_EQ(Events().size(), bootEvents) << "the question open again is no consent";
    TapButton(kAccept);
    EXPECT_TRUE(SaveManager::saveContainer.gdpr_accepted);
    PlayALevel();
    const std::vector<std::string> after = Events();
    // The level's progression lines; the design events of the end screen's offers come between.
    std::vector<std::string> level;
    for (auto e = after.begin() + static_cast<long>(bootEvents); e != after.end(); ++e)
        if (e->rfind("null ", 0) != 0) level.push_back(*e);
    EXPECT_EQ(level, (std::vector<std::string>{"Start game", "Start Level1", "Fail Level1"}));

    OpenFromTheSettings();
    TapButton(kDecline);
    PlayALevel();
    EXPECT_EQ(Events().size(), after.size()) << "a later decline from the settings silences them again";
}

TEST_F(ShippedConsent, AnAnswerRecordedAnotherWayClosesItAndASecondTapAnswersNothing) {
    Boot();
    SDKs::Manager::OnGDPRResult(true);
    Frames(1);
    EXPECT_FALSE(DialogShown());
    OpenFromTheSettings();
    // Both buttons in one frame, as two fingers would: the first answer holds.
    ConsentDialog::Instance->OnClickDecline();
    ConsentDialog::Instance->OnClickAccept();
    EXPECT_FALSE(SaveManager::saveContainer.gdpr_accepted);
    EXPECT_FALSE(DialogShown());
}

TEST_F(ShippedConsent, ALaterLaunchWithAnAnswerSavedShowsNoDialog) {
    Boot();
    TapButton(kDecline);
    // A second game over the same data folder, as the next launch.
    engine::World next(7);
    next.AddSystem<engine::Input>();
    ASSERT_TRUE(BootGame(next, config));
    for (int i = 0; i < 3; ++i) next.Tick(kFrame);
    ASSERT_NE(ConsentDialog::Instance, nullptr);
    EXPECT_FALSE(ConsentDialog::Instance->isShown());
    EXPECT_FALSE(SaveManager::saveContainer.gdpr_accepted);
}

// Each language's texts, each inside its box at its size (a label has no wrap of its own).
class ConsentTexts : public ShippedConsent, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ConsentTexts, AreTheTablesAndFitTheirBoxes) {
    const std::vector<std::string>& texts = GetParam();  // language, title, accept, decline
    engine::Font::LoadDefault(config.assets);
    config.adsMode = publisher::AdsMode::Panel;
    Boot(texts[0]);
    const auto label = [this](const std::string& path) { return Object(path).GetComponent<engine::Text>(); };
    EXPECT_EQ(label("ConsentDialog/Parent/Panel/Title")->text, texts[1]);
    EXPECT_EQ(label(std::string(kAccept) + "/Label")->text, texts[2]);
    EXPECT_EQ(label(std::string(kDecline) + "/Label")->text, texts[3]);
    // The sponsor card's labels take their texts when it first shows.
    SDKs::Manager::Instance()->services().rewardedVideos().ShowRewardedVideo([](bool) {});
    Frames(2);
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    for (const char* path :
         {"ConsentDialog/Parent/Panel/Title", "ConsentDialog/Parent/Panel/Message",
          "ConsentDialog/Parent/Panel/ConsentAccept/Label", "ConsentDialog/Parent/Panel/ConsentDecline/Label",
          "SponsorPanel/Parent/Header", "SponsorPanel/Parent/SponsorClose/Label", "SponsorPanel/Parent/Reward",
          "SponsorPanel/Parent/Card/Logo"}) {
        const engine::Text* text = label(path);
        ASSERT_FALSE(text->text.empty()) << path;
        const glm::vec2 need = engine::TextLayout::Measure(*font, text->text, text->fontSize, text->lineSpacing);
        const glm::vec2 box = Object(path).GetComponent<engine::RectTransform>()->size();
        EXPECT_LE(need.x, box.x) << texts[0] << ": " << path << " \"" << text->text << "\"";
        EXPECT_LE(need.y, box.y) << texts[0] << ": " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ConsentTexts,
    ::testing::Values(std::vector<std::string>{"English", "Your privacy", "Accept", "Decline"},
                      std::vector<std::string>{"French", "Votre vie privée", "Accepter", "Refuser"},
                      std::vector<std::string>{"Spanish", "Tu privacidad", "Aceptar", "Rechazar"},
                      std::vector<std::string>{"German", "Deine Privatsphäre", "Akzeptieren", "Ablehnen"},
                      std::vector<std::string>{"Portuguese", "Sua privacidade", "Aceitar", "Recusar"}),
    [](const auto& info) { return info.param[0]; });

}  // namespace
