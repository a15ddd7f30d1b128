#include "engine/ui/Button.h"

namespace engine {

void Button::AddHandler(Component* target, std::string operation, UiArgument argument,
                        std::function<void(const UiArgument&)> call) {
    onClick.push_back({target, std::move(operation), std::move(argument), std::move(call)});
}

void Button::Click() {
    if (!IsInteractable()) return;
    UiHandler::InvokeAll(onClick);
}

}  // namespace engine
