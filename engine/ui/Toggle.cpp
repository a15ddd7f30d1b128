#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::AddHandler(Component* target, std::string operation, UiArgument argument,
                        std::function<void(const UiArgument&)> call) {
    onValueChanged.push_back({target, std::move(operation), std::move(argument), std::move(call)});
}

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) {
        ShowGraphic();
        return;
    }
    isOn = value;
    ShowGraphic();
    if (notify) UiHandler::InvokeAll(onValueChanged, UiArgument(isOn));
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnPointerClick(const UiPointer&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn);
}

}  // namespace engine
