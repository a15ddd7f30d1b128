#pragma once
// What an audio device does for the engine: play clips on a fixed pool of voices, change a
// playing voice's gain and pitch, stop it, and scale everything by the listener (master) gain.
// AudioSource is the only caller; the game never sees a backend.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// A playing sound. 0 is "no voice": the pool was full of looping sounds, or the backend is gone.
using VoiceId = std::uint32_t;

struct VoiceSettings {
    float volume = 1.0f;  // 0..1, before the listener gain
    float pitch = 1.0f;   // playback rate, 0.5..2 (AudioSource clamps it)
    bool loop = false;
    const void* source = nullptr;  // the AudioSource that asked, for the recording backend
    // Its object's name, for logs and test records; a view, good for the call it is passed to,
    // so that starting a sound copies no string.
    std::string_view sourceName;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // "OpenAL Soft", "silent" or "recording", for the start-up log.
    virtual std::string_view name() const = 0;
    // Starts `clip` from its beginning on a free voice. When every voice is busy the oldest
    // non-looping voice is cut: a new sound matters more than the tail of an old one.
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // False for 0, for a stopped voice and for one that played to its end.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetGainAndPitch(VoiceId voice, float volume, float pitch) = 0;
    // The master volume, 0..1.
    virtual void SetListenerGain(float gain) = 0;
    // Once a frame with the real seconds elapsed: returns finished voices to the pool.
    virtual void Update(float realDeltaTime) = 0;
    // How many sounds can play at once.
    virtual int voiceCapacity() const = 0;
};

}  // namespace engine
