/*
 * Simulates a voice pool without sound: Play appends a voice, Update ages it and removes it at its
 * clip's end, and Stop removes it early. A voice is playing exactly while it is in the list.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceId SilentAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    // Update reads the clip unchecked, so a null one must not enter the pool.
    if (!clip) return 0;
    if (static_cast<int>(voices.size()) >= capacity) {
        // Voices stay in start order, so the first match is the oldest; looping ones are never
        // cut.
        const auto oldest = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.settings.loop; });
        if (oldest == voices.end()) return 0;
        voices.erase(oldest);
    }
    // Skips 0, which means "no voice", when the counter wraps.
    if (++nextId == 0) ++nextId;
    voices.push_back(Voice{nextId, std::move(clip), settings, 0.0f});
    // The name is only good during this call.
    voices.back().settings.sourceName = {};
    return nextId;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    std::erase_if(voices, [voice](const Voice& v) { return v.id == voice; });
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    for (const Voice& v : voices) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const { return voice != 0 && Find(voice) != nullptr; }

void SilentAudioBackend::SetGainAndPitch(VoiceId voice, float volume, float pitch) {
    for (Voice& v : voices) {
        if (v.id == voice) {
            v.settings.volume = volume;
            v.settings.pitch = pitch;
        }
    }
}

void SilentAudioBackend::Update(float realDeltaTime) {
    for (Voice& v : voices) {
        v.played += realDeltaTime * v.settings.pitch;
        // Wraps a loop's position: 2.5 s into a 2 s clip becomes 0.5 s. An empty clip is left out,
        // as fmod by zero gives NaN.
        if (v.settings.loop && v.clip->length() > 0.0f) v.played = std::fmod(v.played, v.clip->length());
    }
    std::erase_if(voices, [](const Voice& v) { return !v.settings.loop && v.played >= v.clip->length(); });
}

}  // namespace engine
