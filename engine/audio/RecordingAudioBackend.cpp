/*
 * Copies each play request into a record, then lets the silent backend run the voice, so records
 * outlast the voices they describe.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

VoiceId RecordingAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    PlayRecord record{clip ? clip->name() : std::string(),
                      settings.volume,
                      settings.pitch,
                      settings.loop,
                      std::string(settings.sourceName),
                      settings.source,
                      0};
    // The clip is moved away here, so its name is read beforehand. A refused play is still
    // recorded, with voice 0.
    record.voice = SilentAudioBackend::Play(std::move(clip), settings);
    records.push_back(std::move(record));
    return records.back().voice;
}

// The pointer leads into the voice pool: use it before the next Play, Stop or Update.
const VoiceSettings* RecordingAudioBackend::Current(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? &v->settings : nullptr;
}

}  // namespace engine
