#pragma once
// The backend used when there is no sound device (headless runs, machines without audio):
// nothing is heard, but voices start, age with real time at their pitch and end when their
// clip would have ended, so everything above it behaves as with a device.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    // Room for every voice from the start: starting a sound never allocates.
    explicit SilentAudioBackend(int capacity = 32) : capacity(capacity < 1 ? 1 : capacity) {
        voices.reserve(static_cast<std::size_t>(this->capacity));
    }

    std::string_view name() const override { return "silent"; }
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGainAndPitch(VoiceId voice, float volume, float pitch) override;
    void SetListenerGain(float gain) override { listener = gain; }
    void Update(float realDeltaTime) override;
    int voiceCapacity() const override { return capacity; }

    float listenerGain() const { return listener; }
    int playingCount() const { return static_cast<int>(voices.size()); }

protected:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        float played = 0.0f;  // seconds of the clip already played
    };
    const Voice* Find(VoiceId voice) const;

private:
    int capacity;
    float listener = 1.0f;
    VoiceId nextId = 0;
    std::vector<Voice> voices;  // oldest first
};

}  // namespace engine
