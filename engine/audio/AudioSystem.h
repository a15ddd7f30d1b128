#pragma once
// The world's sound: owns the backend every AudioSource plays through and the master volume
// (the listener gain). Add it once at boot with the backend the factory chose:
//   world.AddSystem<AudioSystem>(CreateAudioBackend(!config.headless));
// Each frame, after LateUpdate, it lets the backend reclaim finished voices.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/System.h"

namespace engine {

class World;

class AudioSystem : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

    // The world's audio system. A world that was given none gets a silent one, so a component
    // playing a sound never needs to check (tests and tools build bare worlds).
    static AudioSystem& Of(World& world);

    AudioBackend& backend() { return *device; }

    // 0..1, applied to every voice; values outside are clamped.
    float masterVolume() const { return master; }
    void SetMasterVolume(float volume);

    void Render(World& world) override;

private:
    std::unique_ptr<AudioBackend> device;
    float master = 1.0f;
};

// OpenAL Soft on `deviceName` (null: the default device) when `useDevice` and a device opens,
// else the silent backend. Logs which one was chosen, and why when it is the silent one.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool useDevice, const char* deviceName = nullptr);

}  // namespace engine
