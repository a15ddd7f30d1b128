/*
 * Passes vibration requests to the haptics service by casting the game's enum value straight to
 * the engine's, with compile-time checks that the two numberings agree.
 */
#include "game/services/HapticManager.h"

#include <utility>

#include "game/save/SaveManager.h"

namespace Haptic {

namespace {

template <HapticManager::HapticTypes ours, engine::HapticType theirs>
constexpr bool kSameNumber = static_cast<int>(ours) == static_cast<int>(theirs);

using T = HapticManager::HapticTypes;
using E = engine::HapticType;
static_assert(kSameNumber<T::Selection, E::Selection> && kSameNumber<T::Success, E::Success> &&
                  kSameNumber<T::Warning, E::Warning> && kSameNumber<T::Failure, E::Failure> &&
                  kSameNumber<T::LightImpact, E::LightImpact> && kSameNumber<T::MediumImpact, E::MediumImpact> &&
                  kSameNumber<T::HeavyImpact, E::HeavyImpact> && kSameNumber<T::None, E::None>,
              "the game's haptic types must keep the service's numbers: they are passed through by value");

}  // namespace

// A null argument is replaced by NullHaptics, so CallHaptic and haptics() can dereference the
// service without a check.
HapticManager::HapticManager(std::unique_ptr<engine::Haptics> haptics)
    : service(haptics ? std::move(haptics) : std::make_unique<engine::NullHaptics>()) {}

void HapticManager::Awake() {
    if (!Instance) Instance = this;
}

// Destroying an inert manager changes nothing. Once the active one is gone, requests are dropped
// until another manager's Awake runs; one already awake does not take over.
void HapticManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HapticManager::CallHaptic(HapticTypes _hapticType) {
    if (!SaveManager::saveContainer.settings.b_vibrationsOn || !Instance) return;
    Instance->service->Play(static_cast<engine::HapticType>(_hapticType));
}

}  // namespace Haptic
