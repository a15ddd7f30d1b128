#include "game/services/SoundManager.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "game/save/SaveManager.h"

namespace {

// Groups the click-sound subscriptions so that a second InitButtons can drop the first's.
const int kClickSoundOwner = 0;

const std::string kCoinSound = "Coin3D";

}  // namespace

SoundManager::SoundManager(SoundSettings settings) : soundSettings(std::move(settings)) {}

SoundManager& SoundManager::Create(engine::GameObject& host, SoundSettings settings) {
    engine::World& world = host.world();
    auto& main = world.CreateGameObject("SoundsEffects", &host.transform()).AddComponent<engine::AudioSource>();
    auto& coin = world.CreateGameObject("SoundsEffectsCoin", &host.transform()).AddComponent<engine::AudioSource>();
    SoundManager& manager = host.AddComponent<SoundManager>(std::move(settings));
    manager.AuS_SoundsEffects = &main;
    manager.AuS_SoundsEffectsCoin = &coin;
    return manager;
}

void SoundManager::Awake() {
    if (Instance && Instance != this) {
        // The run already has its manager (a scene holding one was loaded again): this one goes.
        world().Destroy(*this);
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(transform().root().gameObject());
}

void SoundManager::Start() { ApplySoundSetting(world()); }

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundManager::ApplySoundSetting(engine::World& world) {
    engine::AudioSystem::Of(world).SetMasterVolume(SaveManager::saveContainer.settings.b_soundsOn ? 1.0f : 0.0f);
}

void SoundManager::PlaySoundEffect(const std::string& _SoundName, bool _random_pitch, float _f_Volume) {
    // Read at every call, so the settings screen's switch takes effect at the next sound.
    if (!SaveManager::saveContainer.settings.b_soundsOn || !Instance) return;
    Instance->Play(_SoundName, _random_pitch, _f_Volume);
}

void SoundManager::PlaySoundUIButton() { PlaySoundEffect("Button", false, 0.5f); }

void SoundManager::AddClickSound(engine::Event<>& onClick) {
    onClick.UnsubscribeOwner(&kClickSoundOwner);
    onClick.Subscribe([] { PlaySoundUIButton(); }, &kClickSoundOwner);
}

void SoundManager::Play(const std::string& name, bool randomPitch, float volume) {
    engine::Random& random = world().random();
    // Set before the lookup, so even a coin pickup or an unknown name leaves the main source at 1
    // unless a random pitch was asked for; a drawn pitch stays until the next call.
    const float pitch = randomPitch ? random.Range(0.6f, 1.0f) : 1.0f;
    if (AuS_SoundsEffects) AuS_SoundsEffects->SetPitch(pitch);

    for (const SoundEffect& effect : soundSettings.Li_SoundEffects) {
        if (effect.s_SoundEffectName != name) continue;
        if (name == kCoinSound) {
            // Each pickup a little higher or lower, so a row of coins does not sound mechanical.
            const float coinPitch = random.Range(1.0f, 1.1f);
            if (!AuS_SoundsEffectsCoin) continue;
            AuS_SoundsEffectsCoin->SetPitch(coinPitch);
            AuS_SoundsEffectsCoin->PlayOneShot(effect.Audio_Clip, volume);
        } else if (AuS_SoundsEffects) {
            AuS_SoundsEffects->PlayOneShot(effect.Audio_Clip, volume);
        }
    }
}
