#pragma once
// The game's vibrations: every caller asks the class-wide CallHaptic for a type, and the
// manager plays it on the device's haptics service while the player allows vibrations.
#include <memory>

#include "engine/audio/Haptics.h"
#include "engine/core/Component.h"

namespace Haptic {

class HapticManager : public engine::Component {
public:
    // The numbers are those of the haptics service's types and are passed through unchanged.
    enum class HapticTypes {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
        None = 7,
    };

    // `service` plays the patterns; none given, the manager plays nothing (no device).
    explicit HapticManager(std::unique_ptr<engine::Haptics> service);

    // The manager of the run: the first one woken; later ones stay inert.
    static inline HapticManager* Instance = nullptr;

    // Plays the pattern of `_hapticType` when settings.b_vibrationsOn, read at every call.
    static void CallHaptic(HapticTypes _hapticType);

    engine::Haptics& haptics() const { return *service; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::Haptics> service;
};

}  // namespace Haptic
