#pragma once
// An on/off switch (sound, vibration): a click flips `isOn`, shows or hides its check mark, raises
// `valueChanged` with the new value for code and runs the `onValueChanged` handlers the scene
// data binds (with their own fixed arguments; they read `isOn` for the value).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    bool isOn = true;
    Handle<Graphic> graphic;  // the check mark, enabled exactly while on; may be empty
    std::vector<MethodCall> onValueChanged;
    Event<bool> valueChanged;

    // Listeners run only when the value changes and `notify` is set (settings read from the save
    // at start set the switch without echoing it back).
    void SetIsOn(bool value, bool notify = true);

    void OnEnable() override;
    void OnPointerClick(const UiPointer&) override;

private:
    void ShowGraphic();
};

}  // namespace engine
