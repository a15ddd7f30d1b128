/*
 * Decides whether a widget may react, and has the event system drop its touches when it is
 * disabled or destroyed.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Combined(transform()).interactable;
}

void Selectable::OnDisable() {
    if (auto* events = world().GetSystem<EventSystem>()) events->Forget(*this);
}

void Selectable::OnDestroy() {
    // The event system holds plain pointers, which must not outlive the widget.
    if (auto* events = world().GetSystem<EventSystem>()) events->Forget(*this);
}

}  // namespace engine
