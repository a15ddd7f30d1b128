/*
 * Sends rumble pulses to one SDL device, looked up at each pulse. Rumble calls FindDevice, which
 * keeps the device already open or searches controllers first and haptic devices second, so at
 * most one of the two pointers is set. Open starts the subsystems, and the destructor stops them
 * after Close has released the device.
 */
#include "engine/audio/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
}

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
    if (SDL_InitSubSystem(kSubsystems) != 0) return nullptr;
    return std::unique_ptr<SdlHaptics>(new SdlHaptics());
}

SdlHaptics::~SdlHaptics() {
    Close();
    SDL_QuitSubSystem(kSubsystems);
}

void SdlHaptics::Close() {
    if (controller) SDL_GameControllerClose(controller);
    if (haptic) SDL_HapticClose(haptic);
    controller = nullptr;
    haptic = nullptr;
}

void SdlHaptics::FindDevice() {
    // An unplugged controller is dropped here so that the search below can run again.
    if (controller && !SDL_GameControllerGetAttached(controller)) Close();
    if (controller || haptic) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            // SDL 2.0.18+ can say up front; older versions only fail at the first rumble.
#if SDL_VERSION_ATLEAST(2, 0, 18)
            if (!SDL_GameControllerHasRumble(c)) {
                SDL_GameControllerClose(c);
                continue;
            }
#endif
            controller = c;
            return;
        }
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs the rumble effect initialised before SDL_HapticRumblePlay can use it.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic = h;
            return;
        }
        SDL_HapticClose(h);
    }
}

void SdlHaptics::Rumble(float intensity, float seconds) {
    if (seconds <= 0.0f) return;
    intensity = std::clamp(intensity, 0.0f, 1.0f);
    // A pulse of 0.0004 s would truncate to 0 ms, so the shortest is 1 ms.
    const Uint32 ms = static_cast<Uint32>(std::max(1.0f, seconds * 1000.0f));
    FindDevice();
    if (controller) {
        // Full strength is 0xFFFF, so an intensity of 0.5 gives 32767 for both motors.
        const Uint16 strength = static_cast<Uint16>(intensity * 0xFFFF);
        if (SDL_GameControllerRumble(controller, strength, strength, ms) == 0) return;
        // The controller cannot rumble after all: try a haptic device next time.
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (haptic) SDL_HapticRumblePlay(haptic, intensity, ms);
}

}  // namespace engine
