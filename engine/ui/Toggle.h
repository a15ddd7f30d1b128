#pragma once
// An on/off switch (sound, vibration): a click flips `isOn`, shows or hides its check mark and
// runs the `onValueChanged` handlers with the new value (handlers with a fixed argument get theirs).
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiHandler.h"

namespace engine {

class Graphic;

class Toggle : public Selectable {
public:
    bool isOn = true;
    Graphic* graphic = nullptr;  // the check mark, enabled exactly while on; may be null
    std::vector<UiHandler> onValueChanged;

    void AddHandler(Component* target, std::string operation, UiArgument argument,
                    std::function<void(const UiArgument&)> call);
    // Handlers run only when the value changes and `notify` is set (settings read from the save
    // at start set the switch without echoing it back).
    void SetIsOn(bool value, bool notify = true);

    void OnEnable() override;
    void OnPointerClick(const UiPointer&) override;

private:
    void ShowGraphic();
};

}  // namespace engine
