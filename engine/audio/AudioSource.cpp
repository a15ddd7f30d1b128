/*
 * Keeps the ids of the voices this source started and forwards play, stop and volume or pitch
 * changes to the world's audio backend. Play and PlayOneShot may create the audio system; the
 * other operations only look for it and do without when there is none. One-shots remember their
 * own scale so that a later volume change keeps their relative loudness.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

AudioBackend* AudioSource::Backend(bool createSystem) const {
    World& w = world();
    if (createSystem) return &AudioSystem::Of(w).backend();
    // Stopping must not add a system, in particular while the world is being torn down.
    auto* system = w.GetSystem<AudioSystem>();
    return system ? &system->backend() : nullptr;
}

VoiceSettings AudioSource::Settings(float volumeScale, bool looping) const {
    return VoiceSettings{gain * volumeScale, rate, looping, this, gameObject().name};
}

// Forgets one-shots that have ended; PlayOneShot calls it first so the list does not grow with
// each sound.
void AudioSource::Prune(AudioBackend& backend) {
    std::erase_if(oneShots, [&](const Voice& v) { return !backend.IsPlaying(v.id); });
}

void AudioSource::Apply() {
    AudioBackend* backend = Backend(false);
    if (!backend) return;
    if (mainVoice) backend->SetGainAndPitch(mainVoice, gain, rate);
    // At volume 0.5 a one-shot scaled by 0.8 plays at 0.4.
    for (const Voice& v : oneShots) backend->SetGainAndPitch(v.id, gain * v.volumeScale, rate);
}

void AudioSource::SetVolume(float value) {
    gain = std::clamp(value, 0.0f, 1.0f);
    Apply();
}

void AudioSource::SetPitch(float value) {
    rate = std::clamp(value, 0.5f, 2.0f);
    Apply();
}

void AudioSource::Play() {
    AudioBackend* backend = Backend(true);
    if (mainVoice) backend->Stop(mainVoice);
    // Without a clip the earlier sound is still stopped and the source is left with no voice.
    mainVoice = clip ? backend->Play(clip, Settings(1.0f, loop)) : 0;
}

void AudioSource::Stop() {
    AudioBackend* backend = Backend(false);
    if (backend) {
        if (mainVoice) backend->Stop(mainVoice);
        for (const Voice& v : oneShots) backend->Stop(v.id);
    }
    mainVoice = 0;
    oneShots.clear();
}

bool AudioSource::isPlaying() const {
    AudioBackend* backend = Backend(false);
    if (!backend) return false;
    if (backend->IsPlaying(mainVoice)) return true;
    return std::any_of(oneShots.begin(), oneShots.end(), [&](const Voice& v) { return backend->IsPlaying(v.id); });
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioBackend* backend = Backend(true);
    Prune(*backend);
    volumeScale = std::max(volumeScale, 0.0f);
    const VoiceId id = backend->Play(std::move(oneShot), Settings(volumeScale, false));
    // 0 means no voice was given, so there is nothing to track.
    if (id) oneShots.push_back(Voice{id, volumeScale});
}

}  // namespace engine
