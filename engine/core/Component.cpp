/*
 * Carries a component's requests through its owner to the world and the world's coroutine
 * scheduler, with the component's own address as the key that ties sequences to it.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const { return owner->transform(); }
World& Component::world() const { return owner->world(); }

bool Component::isActiveAndEnabled() const { return isEnabled && !destroyed && owner->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    if (value) {
        // Lets handlers subscribed with Listen run again; they return early while this is set.
        faulted = false;
        owner->world().MayStart();
    }
    // Before Awake, or on an inactive object, only the flag changes.
    if (awoken && !destroyed && owner->activeInHierarchy()) owner->world().SetEnabledState(*this, value);
}

// Enabled state is not checked, so a disabled component on an active object can still start a
// sequence.
Coroutine Component::StartCoroutine(Co sequence) {
    // A sequence cannot run on an inactive object: it would never be stopped by deactivation.
    if (destroyed || !owner->activeInHierarchy()) return {};
    return world().coroutines().Start(this, std::move(sequence));
}

void Component::RunGuarded(const char* hookName, void (*call)(void*), void* context) {
    world().RunHook(*this, hookName, [&] { call(context); });
}

void Component::StopCoroutine(Coroutine handle) { world().coroutines().Stop(handle); }
void Component::StopAllCoroutines() { world().coroutines().StopOwner(this); }

}  // namespace engine
