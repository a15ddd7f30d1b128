// The settings screen of the shipped UI scene, as the game boots it: the switches as the save holds
// them at boot (the master volume with them), each change saved at once and the sound's applied to
// the master volume at once, the store page opened by both rate buttons (the popup's one closing the
// popup), a scene without a package id said in one line, the privacy entry reopening the consent
// question, and the screen's texts in the five languages.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/publisher/PublisherServices.h"
#include "game/save/SaveContainer.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_SettingScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/StartScreen.h"
#include "tests/support/BootedGame.h"

namespace {

// Boots the game for each test, presses buttons and switches found by their scene paths, and
// compares the live components, the save held in memory and the save file read back from disk. The
// tests call Boot themselves rather than through a SetUp, because some must first write a save
// file or choose a language. Boot also swaps the screen's page opener for a recorder, so the rate
// buttons leave a list of pages to compare. Two parameterized fixtures build on the same base and
// repeat one test body per pair of saved switches and per language.
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kSound = "Parameters/Parent/Panel/Sound/Toggle";
constexpr const char* kVibration = "Parameters/Parent/Panel/Vibration/Toggle";

// The lookups dereference what GetComponent returns without a check, so a path passed to them must
// name an object that carries that component.
struct Settings : test_support::BootedGame {
    std::vector<std::string> opened;

    void Boot(const std::string& language = "English") {
        BootGameIn(language);
        // The boot scene loads the gameplay and UI scenes at its start.
        for (int i = 0; i < 3; ++i) world.Tick(kFrame);
        // Fatal, since the next statement dereferences the instance.
        ASSERT_NE(SC_SettingScreen::instance, nullptr);
        // The recorder writes into the fixture's own list and returns true without opening a page.
        SC_SettingScreen::instance->openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // The settings open from the start screen's button, and their labels fill on their first frame.
        Click("StartScreen/Parent/Settings");
        world.Tick(kFrame);
    }
    // Calls the button directly, with no pointer position, so a passing click says nothing about
    // whether the button can be reached on the screen.
    void Click(const char* path) { CanvasObject(path).GetComponent<engine::Button>()->Click(); }
    engine::Toggle& Switch(const char* path) { return *CanvasObject(path).GetComponent<engine::Toggle>(); }
    const std::string& TextOf(const std::string& path) { return CanvasObject(path).GetComponent<engine::Text>()->text; }
    float MasterVolume() { return engine::AudioSystem::Of(world).masterVolume(); }
    // Reads the file again on each call, so the result shows what reached the disk and not what
    // SaveManager holds in memory. A missing file throws, which fails the test; falling back to a
    // default container would let the checks for "on" pass with nothing written.
    SaveContainer Saved() {
        std::optional<SaveContainer> saved = SaveContainer::Load(config.dataFolder / SaveManager::s_Filename);
        if (!saved) throw std::runtime_error("no save written");
        return *saved;
    }
};

// The order of taps is sound off, vibration off, sound on. It ends with the two switches in
// different states, so a save that mixed up the two fields, or wrote one value to both, would fail
// the last checks.
TEST_F(Settings, EachSwitchIsSavedAtOnceAndTheSoundOneSetsTheMasterVolume) {
    Boot();
    ASSERT_TRUE(SC_SettingScreen::instance->isShown());
    EXPECT_TRUE(Switch(kSound).isOn) << "a new save has both switches on";
    EXPECT_TRUE(Switch(kVibration).isOn);
    // Compared exactly: the volume is expected to be set straight to 0 or 1, with no fade in
    // between.
    EXPECT_EQ(MasterVolume(), 1.0f);
    EXPECT_EQ(TextOf(std::string(kSound) + "/State"), "On");

    Switch(kSound).OnPointerClick({});
    EXPECT_EQ(MasterVolume(), 0.0f) << "silent at once";
    // Memory and file are checked apart, because a save put off until later would pass this line
    // and fail the next.
    EXPECT_FALSE(SaveManager::saveContainer.settings.b_soundsOn);
    EXPECT_FALSE(Saved().settings.b_soundsOn) << "written at once";
    EXPECT_TRUE(Saved().settings.b_vibrationsOn);
    EXPECT_EQ(TextOf(std::string(kSound) + "/State"), "Off");

    Switch(kVibration).OnPointerClick({});
    EXPECT_FALSE(Saved().settings.b_vibrationsOn);
    EXPECT_EQ(TextOf(std::string(kVibration) + "/State"), "Off");
    EXPECT_EQ(MasterVolume(), 0.0f) << "the vibration switch leaves the sound alone";

    Switch(kSound).OnPointerClick({});
    EXPECT_EQ(MasterVolume(), 1.0f);
    EXPECT_TRUE(Saved().settings.b_soundsOn);
    EXPECT_FALSE(Saved().settings.b_vibrationsOn);

    Click("Parameters/Parent/Panel/Close");
    EXPECT_FALSE(SC_SettingScreen::instance->isShown());
    // The settings button's gear turns slowly while the start screen waits: 25 degrees a second.
    const engine::Transform& gear = CanvasObject("StartScreen/Parent/Settings/Gear").transform();
    // A copy, because gear refers to the live transform, which moves on with the ticks below.
    const glm::quat before = gear.localRotation();
    for (int i = 0; i < 60; ++i) world.Tick(kFrame);
    // Sixty ticks of 1/60 s make one second, hence 25 degrees. Multiplying by the inverse of the
    // earlier rotation leaves just the turn made since, whatever angle the gear started from.
    // glm::angle gives radians and the size of the turn, not its direction. The tolerance of 0.5
    // is a little over one frame's share, 25 / 60 = 0.42 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(gear.localRotation() * glm::inverse(before))), 25.0f, 0.5f);
}

// The next launch: the switches read from the save, and a silenced game stays silent.
struct SettingsFromSave : Settings, ::testing::WithParamInterface<std::pair<bool, bool>> {};

TEST_P(SettingsFromSave, AtBootTheSwitchesAndTheMasterVolumeFollowTheSave) {
    const auto [sound, vibration] = GetParam();
    SaveContainer save;
    save.settings.b_soundsOn = sound;
    save.settings.b_vibrationsOn = vibration;
    // Must come before Boot, which reads this file; written later, it would leave the switches at
    // the values of a new save.
    save.Save(config.dataFolder / SaveManager::s_Filename);
    Boot();
    EXPECT_EQ(Switch(kSound).isOn, sound);
    EXPECT_EQ(Switch(kVibration).isOn, vibration);
    EXPECT_EQ(MasterVolume(), sound ? 1.0f : 0.0f);
    EXPECT_EQ(TextOf(std::string(kSound) + "/State"), sound ? "On" : "Off");
    EXPECT_EQ(TextOf(std::string(kVibration) + "/State"), vibration ? "On" : "Off");
    // One more frame, so that a write triggered late by filling the switches shows up when the
    // file is read again.
    world.Tick(kFrame);
    EXPECT_EQ(Saved().settings.b_soundsOn, sound) << "setting the switches from the save changes nothing";
    EXPECT_EQ(Saved().settings.b_vibrationsOn, vibration);
}

// The pair with both switches on is left to the first test, where a new save starts that way.
INSTANTIATE_TEST_SUITE_P(Switches, SettingsFromSave,
                         ::testing::Values(std::pair{false, true}, std::pair{true, false}, std::pair{false, false}),
                         [](const auto& info) {
                             // The first part is wrapped in std::string because two character
                             // pointers can't be added. The pair {false, true} gives
                             // "SoundOffVibrationOn".
                             return std::string(info.param.first ? "SoundOn" : "SoundOff") +
                                    (info.param.second ? "VibrationOn" : "VibrationOff");
                         });

TEST_F(Settings, BothRateButtonsOpenTheStorePageAndThePopupsOneClosesThePopup) {
    Boot();
    Click("Parameters/Parent/Panel/Rate");
    SC_SettingScreen::instance->DisplayPopupNotation(true);
    Click("NotationScreen/Parent/Panel/Rate");
    const std::string page = "https://play.google.com/store/apps/details?id=com.dunkdash.game";
    // Comparing the whole list catches a missing page, a wrong one and a button that opens its
    // page twice.
    EXPECT_EQ(opened, (std::vector<std::string>{page, page}));
    EXPECT_FALSE(CanvasObject("NotationScreen").GetComponent<SC_UI_Screen>()->isShown());
    // The streamed message is evaluated just when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(quiet.errors.empty()) << quiet.errors.front();

    // A scene without the package id: one line that says so, no page, and the popup still closes.
    SC_SettingScreen::instance->packageId.clear();
    // The first press closed the popup, so it has to be shown again for the last check to prove
    // anything.
    SC_SettingScreen::instance->DisplayPopupNotation(true);
    Click("NotationScreen/Parent/Panel/Rate");
    // The list isn't cleared between the halves: the two pages are those opened before the id was
    // removed.
    EXPECT_EQ(opened.size(), 2u);
    // Fatal, because the next line indexes the first error.
    ASSERT_EQ(quiet.errors.size(), 1u);
    // Looks for the field's name alone, which leaves the rest of the message free to change.
    EXPECT_NE(quiet.errors[0].find("packageId"), std::string::npos) << quiet.errors[0];
    EXPECT_FALSE(CanvasObject("NotationScreen").GetComponent<SC_UI_Screen>()->isShown());
}

TEST_F(Settings, ThePrivacyEntryOpensTheConsentQuestionAgainAndAsksForTheDialog) {
    Boot();
    // Answers the consent question first. With the flag down beforehand, finding it up after the
    // click can be credited to the privacy button.
    SDKs::Manager::OnGDPRResult(true);
    ASSERT_FALSE(SaveManager::saveContainer.listenToGdprEvent);
    publisher::PublisherServices& services = SDKs::Manager::Instance()->services();
    // Compared as a difference, so dialogs counted before the click don't matter.
    const int before = services.privacyDialogsShown();
    Click("Parameters/Parent/Panel/Privacy");
    EXPECT_TRUE(SaveManager::saveContainer.listenToGdprEvent);
    EXPECT_EQ(services.privacyDialogsShown(), before + 1);
}

// A row holds eleven strings read by fixed index: 0 is the language passed to Boot, 1 to 9 are
// texts in the order of the checks, and 10 is the word for a switch that is off. The indexing is
// unchecked, so a new row needs all eleven.
struct SettingsTexts : Settings, ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(SettingsTexts, TheStartAndSettingsScreensReadInThePlayersLanguage) {
    const std::vector<std::string>& t = GetParam();
    Boot(t[0]);
    SC_SettingScreen::instance->DisplayPopupNotation(true);
    world.Tick(kFrame);
    EXPECT_EQ(TextOf("StartScreen/Parent/TapToPlayMessage"), t[1]);
    EXPECT_EQ(TextOf("StartScreen/Parent/Settings/Label"), t[2]);
    // The panel's title and the start screen's button share one text, hence t[2] twice.
    EXPECT_EQ(TextOf("Parameters/Parent/Panel/Title"), t[2]);
    EXPECT_EQ(TextOf("Parameters/Parent/Panel/Sound/Label"), t[3]);
    EXPECT_EQ(TextOf("Parameters/Parent/Panel/Vibration/Label"), t[4]);
    EXPECT_EQ(TextOf(std::string(kSound) + "/State"), t[5]);
    EXPECT_EQ(TextOf("Parameters/Parent/Panel/Rate/Label"), t[6]);
    EXPECT_EQ(TextOf("Parameters/Parent/Panel/Privacy/Label"), t[7]);
    EXPECT_EQ(TextOf("Parameters/Parent/Panel/Close/Label"), t[8]);
    EXPECT_EQ(TextOf("NotationScreen/Parent/Panel/Rate/Label"), t[9]);
    // Turns the sound off, so the same label goes from t[5] to t[10], in German from "An" to
    // "Aus".
    Switch(kSound).OnPointerClick({});
    EXPECT_EQ(TextOf(std::string(kSound) + "/State"), t[10]);

    // Each label fits its rectangle, shrunk where the language needs it but above the floor of its
    // shrinking, where a longer text would spill out.
    for (const char* path :
         {"StartScreen/Parent/TapToPlayMessage", "StartScreen/Parent/Settings/Label", "Parameters/Parent/Panel/Title",
          "Parameters/Parent/Panel/Sound/Label", "Parameters/Parent/Panel/Vibration/Label",
          "Parameters/Parent/Panel/Sound/Toggle/State", "Parameters/Parent/Panel/Rate/Label",
          "Parameters/Parent/Panel/Privacy/Label", "Parameters/Parent/Panel/Close/Label",
          "NotationScreen/Parent/Panel/Rate/Label", "NotationScreen/Parent/Panel/Later/Label"}) {
        const engine::Text& label = *CanvasObject(path).GetComponent<engine::Text>();
        EXPECT_TRUE(label.shrinkToFit) << path;
        // Strictly greater, because a size that lands on the floor can't be told from one the
        // floor cut short.
        EXPECT_GT(label.FittedFontSize(), label.minFontSize) << path << ": \"" << label.text << "\"";
    }
    Switch(kSound).OnPointerClick({});  // the longer word of the two, in some languages
    // The loop measured this label with the word for off; after the second tap it is measured with
    // the word for on.
    const engine::Text& state = *CanvasObject(std::string(kSound) + "/State").GetComponent<engine::Text>();
    EXPECT_GT(state.FittedFontSize(), state.minFontSize) << state.text;
}

// The language name doubles as the case's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Languages, SettingsTexts,
    ::testing::Values(std::vector<std::string>{"English", "Tap to play", "Settings", "Sound", "Vibration", "On",
                                               "Rate the game", "Privacy settings", "OK", "Rate", "Off"},
                      std::vector<std::string>{"French", "Touchez pour jouer", "Paramètres", "Son", "Vibration",
                                               "Activé", "Noter le jeu", "Confidentialité", "OK", "Noter", "Désactivé"},
                      std::vector<std::string>{"Spanish", "Toca para jugar", "Ajustes", "Sonido", "Vibración",
                                               "Activado", "Valorar el juego", "Privacidad", "Aceptar", "Valorar",
                                               "Desactivado"},
                      std::vector<std::string>{"German", "Tippen zum Spielen", "Einstellungen", "Ton", "Vibration",
                                               "An", "Spiel bewerten", "Datenschutz", "OK", "Bewerten", "Aus"},
                      std::vector<std::string>{"Portuguese", "Toque para jogar", "Configurações", "Som", "Vibração",
                                               "Ligado", "Avaliar o jogo", "Privacidade", "OK", "Avaliar",
                                               "Desligado"}),
    [](const auto& info) { return info.param[0]; });

}  // namespace
