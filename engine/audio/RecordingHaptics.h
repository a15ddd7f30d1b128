#pragma once
// A haptics double for tests: writes down every pattern and rumble asked for.
#include <optional>
#include <vector>

#include "engine/audio/Haptics.h"

namespace engine {

struct HapticRecord {
    std::optional<HapticType> type;  // empty for a raw Rumble
    float intensity = 0.0f;
    float seconds = 0.0f;
};

class RecordingHaptics : public Haptics {
public:
    std::string_view name() const override { return "recording"; }
    void Play(HapticType type) override;
    void Rumble(float intensity, float seconds) override;

    const std::vector<HapticRecord>& records() const { return log; }
    // Just the types played, in order.
    std::vector<HapticType> types() const;
    void Clear() { log.clear(); }

private:
    std::vector<HapticRecord> log;
};

}  // namespace engine
