#pragma once
// Rumble through SDL: the first game controller that can rumble, else the first haptic device
// with a rumble effect. Devices plugged in later are found at the next pulse; with none, a
// pulse does nothing.
#include <memory>

#include "engine/audio/Haptics.h"

typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Haptic SDL_Haptic;

namespace engine {

class SdlHaptics : public Haptics {
public:
    // Null when SDL's game controller and haptic subsystems cannot start.
    static std::unique_ptr<SdlHaptics> Open();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    std::string_view name() const override { return "SDL rumble"; }
    void Rumble(float intensity, float seconds) override;

private:
    SdlHaptics() = default;
    void FindDevice();
    void Close();

    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;
};

}  // namespace engine
