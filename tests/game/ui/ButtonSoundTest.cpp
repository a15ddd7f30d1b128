// Every button of the shipped scenes clicks: the screen manager hands them all to the sound manager
// at start, those of screens not shown yet too, and a tap on one plays the button sound once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/save/SaveManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_SettingScreen.h"
#include "tests/support/BootedGame.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ButtonSound : test_support::BootedGame {
    engine::RecordingAudioBackend* recorder = nullptr;
    engine::Input* input = nullptr;

    void Boot() {
        auto backend = std::make_unique<engine::RecordingAudioBackend>(64);
        recorder = backend.get();
        world.AddSystem<engine::AudioSystem>(std::move(backend));
        input = &world.AddSystem<engine::Input>();
        world.AddSystem<engine::EventSystem>();
        BootGameIn("English");
        for (int i = 0; i < 3; ++i) world.Tick(kFrame);
        // A player who has answered the consent dialog, which would take every touch.
        SDKs::Manager::OnGDPRResult(true);
        world.Tick(kFrame);
    }

    // A finger down and up on the centre of the button at `path`, as a player taps it.
    void Tap(const char* path) {
        glm::vec2 corners[4];
        CanvasObject(path).GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        input->Press(0, centre);
        world.Tick(kFrame);
        input->Release(0, centre);
        world.Tick(kFrame);
    }

    int ButtonSounds() const {
        // The clip the shipped sound table gives the button sound.
        const SoundManager* sounds = SoundManager::Instance;
        std::string clip;
        for (const SoundEffect& e : sounds->soundSettings.Li_SoundEffects)
            if (e.s_SoundEffectName == "Button" && e.Audio_Clip) clip = e.Audio_Clip->name();
        int n = 0;
        for (const engine::PlayRecord& p : recorder->plays())
            if (p.clip == clip && p.source == "SoundsEffects" && p.volume == 0.5f) ++n;
        return n;
    }
};

TEST_F(ButtonSound, ATapOnAButtonShownAtStartOrLaterPlaysTheButtonSoundOnce) {
    Boot();
    ASSERT_NE(SoundManager::Instance, nullptr);
    ASSERT_NE(SC_SettingScreen::instance, nullptr);
    ASSERT_FALSE(SC_SettingScreen::instance->isShown());
    EXPECT_EQ(ButtonSounds(), 0);

    // The start screen's settings button, shown from the start: its own call opens the settings.
    Tap("StartScreen/Parent/Settings");
    EXPECT_EQ(ButtonSounds(), 1);
    ASSERT_TRUE(SC_SettingScreen::instance->isShown());

    // The settings' close button was not shown when the manager started; the panel is tapped
    // once it has opened.
    for (int i = 0; i < 60; ++i) world.Tick(kFrame);
    Tap("Parameters/Parent/Panel/Close");
    EXPECT_EQ(ButtonSounds(), 2);
    EXPECT_FALSE(SC_SettingScreen::instance->isShown());

    // With sounds off, a click is silent.
    SaveManager::saveContainer.settings.b_soundsOn = false;
    Tap("StartScreen/Parent/Settings");
    EXPECT_EQ(ButtonSounds(), 2);
    SaveManager::saveContainer.settings.b_soundsOn = true;
}

}  // namespace
