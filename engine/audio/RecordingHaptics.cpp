/*
 * Appends one record per pulse to a log, from which the list of typed pulses is filtered.
 */
#include "engine/audio/RecordingHaptics.h"

namespace engine {

void RecordingHaptics::Play(HapticType type) {
    // Logged directly, since going through Rumble would record the pulse without its type.
    const HapticPulse pulse = PatternOf(type);
    log.push_back(HapticRecord{type, pulse.intensity, pulse.seconds});
}

void RecordingHaptics::Rumble(float intensity, float seconds) {
    log.push_back(HapticRecord{std::nullopt, intensity, seconds});
}

std::vector<HapticType> RecordingHaptics::types() const {
    std::vector<HapticType> out;
    for (const HapticRecord& r : log) {
        if (r.type) out.push_back(*r.type);
    }
    return out;
}

}  // namespace engine
