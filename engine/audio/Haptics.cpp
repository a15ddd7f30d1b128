/*
 * Maps each haptic type to a single rumble pulse and chooses the service that plays it. Play looks
 * up the pulse and passes it to the virtual Rumble, so a device class need not know the types.
 */
#include "engine/audio/Haptics.h"

#include "engine/audio/SdlHaptics.h"
#include "engine/core/Log.h"

namespace engine {

HapticPulse PatternOf(HapticType type) {
    switch (type) {
        case HapticType::Selection: return {0.15f, 0.02f};
        case HapticType::Success: return {0.5f, 0.12f};
        case HapticType::Warning: return {0.7f, 0.15f};
        case HapticType::Failure: return {0.9f, 0.25f};
        case HapticType::LightImpact: return {0.3f, 0.03f};
        case HapticType::MediumImpact: return {0.6f, 0.05f};
        case HapticType::HeavyImpact: return {1.0f, 0.08f};
        case HapticType::None: break;
    }
    // None and numbers outside the enum end here with a zero-length pulse, which Play skips.
    return {};
}

void Haptics::Play(HapticType type) {
    const HapticPulse pulse = PatternOf(type);
    if (pulse.seconds > 0.0f) Rumble(pulse.intensity, pulse.seconds);
}

std::unique_ptr<Haptics> CreateHaptics(bool useDevices) {
    if (useDevices) {
        if (auto sdl = SdlHaptics::Open()) {
            Log::Info("Haptics: SDL rumble");
            return sdl;
        }
    }
    Log::Info("Haptics: none");
    return std::make_unique<NullHaptics>();
}

}  // namespace engine
