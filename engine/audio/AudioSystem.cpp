/*
 * Ties a world to one audio backend and picks that backend at start-up. The device pointer is
 * filled in the constructor and is never null afterwards, so the other methods use it unchecked. A
 * silent backend stands in wherever no real one is given, requested or can be opened.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Enough for a coin streak over a dunk's sounds; OpenAL Soft's default limit is 256.
constexpr int kVoices = 32;
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : device(std::move(backend)) {
    if (!device) device = std::make_unique<SilentAudioBackend>(kVoices);
    // A fresh backend is told the master volume at once, so both agree before the first change.
    device->SetListenerGain(master);
}

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* s = world.GetSystem<AudioSystem>()) return *s;
    return world.AddSystem<AudioSystem>(std::make_unique<SilentAudioBackend>(kVoices));
}

void AudioSystem::SetMasterVolume(float volume) {
    master = std::clamp(volume, 0.0f, 1.0f);
    device->SetListenerGain(master);
}

// Passes unscaled time, because voices run in real time whatever the game's time scale.
void AudioSystem::Render(World& world) { device->Update(world.time().unscaledDeltaTime); }

std::unique_ptr<AudioBackend> CreateAudioBackend(bool useDevice, const char* deviceName) {
    if (!useDevice) {
        Log::Info("Audio: silent (no sound device requested)");
        return std::make_unique<SilentAudioBackend>(kVoices);
    }
    std::string error;
    if (auto openal = OpenAlBackend::Open(deviceName, kVoices, error)) {
        Log::Info("Audio: OpenAL Soft on \"", openal->deviceName(), "\", ", openal->voiceCapacity(), " voices");
        return openal;
    }
    Log::Warning("Audio: silent (", error, ")");
    return std::make_unique<SilentAudioBackend>(kVoices);
}

}  // namespace engine
