/*
 * Keeps the check mark in step with isOn and reports real changes, first to valueChanged, then to
 * the bound handlers.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value, bool notify) {
    const bool changed = value != isOn;
    isOn = value;
    ShowGraphic();
    if (!changed || !notify) return;
    valueChanged.Raise(isOn);
    // Looping over a copy lets a handler change onValueChanged safely.
    const std::vector<MethodCall> handlers = onValueChanged;
    for (const MethodCall& h : handlers) h.Invoke();
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnPointerClick(const UiPointer&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace engine
