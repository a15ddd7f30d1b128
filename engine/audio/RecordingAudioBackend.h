#pragma once
// A silent backend that also writes down every sound started, with the volume and pitch it
// started at and the source that asked, so tests can check what would have been heard.
#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"

namespace engine {

struct PlayRecord {
    std::string clip;  // the clip's name
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    std::string source;  // the source object's name
    const void* sourceId = nullptr;
    VoiceId voice = 0;  // 0 when the pool refused it
};

class RecordingAudioBackend : public SilentAudioBackend {
public:
    using SilentAudioBackend::SilentAudioBackend;

    std::string_view name() const override { return "recording"; }
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;

    const std::vector<PlayRecord>& plays() const { return records; }
    void ClearPlays() { records.clear(); }
    // The gain and pitch a voice has now (after later changes), if it still plays.
    const VoiceSettings* Current(VoiceId voice) const;

private:
    std::vector<PlayRecord> records;
};

}  // namespace engine
