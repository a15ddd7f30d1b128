#pragma once
// A component that plays clips: one clip of its own (Play/Stop, optionally looping) and any
// number of overlapping one-shots, each on its own backend voice. Volume and pitch changes
// reach the sounds already playing, as they would on a real mixer channel.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    // Room for a few one-shots at once from the start, so that a level's new sources allocate as
    // they are built, not at their first sound in play.
    AudioSource() { oneShots.reserve(kOneShotRoom); }

    std::shared_ptr<const AudioClip> clip;  // what Play() plays
    bool loop = false;

    float volume() const { return gain; }
    // Clamped to 0..1.
    void SetVolume(float value);
    float pitch() const { return rate; }
    // Clamped to 0.5..2: OpenAL refuses less than that and distorts more.
    void SetPitch(float value);

    // Plays `clip` from its beginning, replacing what an earlier Play started.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Whether the clip started by Play or any one-shot still sounds.
    bool isPlaying() const;
    // Plays `oneShot` once at volume × volumeScale over whatever this source already plays.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    struct Voice {
        VoiceId id;
        float volumeScale;
    };
    AudioBackend* Backend(bool createSystem) const;
    VoiceSettings Settings(float volumeScale, bool looping) const;
    void Prune(AudioBackend& backend);
    void Apply();

    float gain = 1.0f;
    float rate = 1.0f;
    VoiceId mainVoice = 0;
    static constexpr std::size_t kOneShotRoom = 4;
    std::vector<Voice> oneShots;
};

}  // namespace engine
