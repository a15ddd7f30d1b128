#include "engine/ui/Button.h"

namespace engine {

void Button::Click() {
    if (!IsInteractable()) return;
    // A copy: a handler may rebind the button it is called from.
    const std::vector<MethodCall> handlers = onClick;
    for (const MethodCall& h : handlers) h.Invoke();
    clicked.Raise();
}

}  // namespace engine
