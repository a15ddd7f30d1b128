#include "engine/ui/UiHandler.h"

namespace engine {

void UiHandler::InvokeAll(const std::vector<UiHandler>& handlers, const UiArgument& dynamic) {
    // A copy: a handler may change the list it is called from (a screen rebinding its buttons).
    const std::vector<UiHandler> snapshot = handlers;
    for (const UiHandler& h : snapshot) {
        if (!h.call) continue;
        h.call(std::holds_alternative<std::monostate>(h.argument) ? dynamic : h.argument);
    }
}

}  // namespace engine
