#pragma once
// Plays the game's sound effects by name. One manager lives for the whole run (it keeps its
// object across scene loads); every caller goes through the class-wide operations, which play on
// the sources of Instance and do nothing while the player has switched sounds off.
//
// Two sources: AuS_SoundsEffectsCoin plays only "Coin3D", so the stream of coin pickups gets its
// own pitch and never retunes, or is retuned by, the other effects; AuS_SoundsEffects plays the rest.
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/SoundSettings.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

class SoundManager : public engine::Component {
public:
    using SoundEffect = ::SoundEffect;

    explicit SoundManager(SoundSettings settings = {});

    // The manager of the run; null before the first one wakes and after it is destroyed.
    static inline SoundManager* Instance = nullptr;

    engine::AudioSource* AuS_SoundsEffects = nullptr;      // every effect but the coin pickup
    engine::AudioSource* AuS_SoundsEffectsCoin = nullptr;  // "Coin3D" only
    SoundSettings soundSettings;

    // Builds the usual set-up on `host`: two child objects, "SoundsEffects" and
    // "SoundsEffectsCoin", each with an AudioSource, and the manager on `host` wired to them.
    static SoundManager& Create(engine::GameObject& host, SoundSettings settings);

    // Plays every clip listed under `_SoundName` once, at `_f_Volume`. The main source's pitch is
    // drawn from [0.6, 1] when `_random_pitch`, else reset to 1, whatever the name; "Coin3D" plays
    // on the coin source at a pitch drawn from [1, 1.1]. Sounds off, no manager, or a name nobody
    // carries: nothing plays.
    static void PlaySoundEffect(const std::string& _SoundName, bool _random_pitch, float _f_Volume);
    // The click of every button.
    static void PlaySoundUIButton();

    // Adds the click sound to each button's click listeners. `buttons` is any range of pointers to
    // buttons with a `clicked` event, or of pointers to the click events themselves; null entries
    // are skipped. Calling it again for the same button does not make it click twice.
    template <class Buttons>
    static void InitButtons(const Buttons& buttons);
    static void AddClickSound(engine::Event<>& onClick);

    // The settings screen's switch acts on the master volume too (1 on, 0 off), so sounds that
    // do not go through this manager fall silent as well. Applied at start from the save.
    static void ApplySoundSetting(engine::World& world);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Play(const std::string& name, bool randomPitch, float volume);
};

template <class Buttons>
void SoundManager::InitButtons(const Buttons& buttons) {
    for (auto* button : buttons) {
        if (!button) continue;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*button)>, engine::Event<>>) {
            AddClickSound(*button);
        } else {
            AddClickSound(button->clicked);
        }
    }
}
