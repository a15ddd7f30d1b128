#pragma once
// Sound through OpenAL Soft: one device and context, a fixed pool of sources (the voices) and
// one buffer per clip, uploaded on the clip's first play and dropped once the clip is freed.
// Only AudioSystem's factory creates it; use OpenAlBackend::Open, which fails softly.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend : public AudioBackend {
public:
    // Null, with `error` set, when the device or the context cannot be opened. `deviceName`
    // null opens the default device.
    static std::unique_ptr<OpenAlBackend> Open(const char* deviceName, int voices, std::string& error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string_view name() const override { return "OpenAL Soft"; }
    const std::string& deviceName() const { return device; }

    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGainAndPitch(VoiceId voice, float volume, float pitch) override;
    void SetListenerGain(float gain) override;
    void Update(float realDeltaTime) override;
    int voiceCapacity() const override { return static_cast<int>(voices.size()); }

private:
    OpenAlBackend() = default;

    struct Voice {
        unsigned source = 0;
        VoiceId id = 0;  // 0 = free
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        std::uint64_t started = 0;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    // Several worlds (tests) may each hold a backend: make ours current before any AL call.
    void Bind() const;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void Release(Voice& voice);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void DropExpiredBuffers();

    ALCdevice* alDevice = nullptr;
    ALCcontext* alContext = nullptr;
    std::string device;
    std::vector<Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    VoiceId nextId = 0;
    std::uint64_t playCounter = 0;
};

}  // namespace engine
