#pragma once
// The device's vibration service: plays a short pattern per haptic type, or a raw rumble of
// an intensity and a duration. The game reaches it only through its haptic manager, which
// decides whether vibrations are allowed; the service itself just plays.
#include <memory>
#include <string_view>

namespace engine {

// The types phones' haptics libraries offer; the numbers are the ones those libraries use, so
// the game can pass its own values through unchanged.
enum class HapticType {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7,
};

// One rumble: motor strength 0..1 for a number of seconds.
struct HapticPulse {
    float intensity = 0.0f;
    float seconds = 0.0f;
};

// The pulse a type plays on a rumble motor. Motors cannot render the crisp taps of a phone's
// actuator, so each type maps to one pulse whose strength and length rank as the types do:
// selection lightest, heavy impact and failure strongest. None is an empty pulse.
HapticPulse PatternOf(HapticType type);

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual std::string_view name() const = 0;
    // Plays the pattern of `type`; None and values outside the enum play nothing.
    virtual void Play(HapticType type);
    // Intensity is clamped to 0..1; a non-positive duration plays nothing.
    virtual void Rumble(float intensity, float seconds) = 0;
};

// No vibration hardware (desktop without a rumble pad, headless runs).
class NullHaptics : public Haptics {
public:
    std::string_view name() const override { return "none"; }
    void Rumble(float, float) override {}
};

// SDL rumble (a game controller, else a haptic device) when `useDevices` and SDL's haptic
// subsystems start, else NullHaptics. Logs which.
std::unique_ptr<Haptics> CreateHaptics(bool useDevices);

}  // namespace engine
