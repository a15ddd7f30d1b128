#pragma once
// A tap target. A click runs every handler of `onClick`, in order, then raises `clicked`.
// `onClick` is the scene data's: operations of components named by the scene file ({"target":
// "UI/ScreenManager", "component": "SC_UIManager", "method": "ShowScreen", "arg": "ShopScreen"})
// and bound through the component registry. `clicked` is for code that listens to every click of
// the button whatever its data says (the click sound).
#include <vector>

#include "engine/core/Event.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    std::vector<MethodCall> onClick;
    Event<> clicked;

    // What a tap does; code and tests may call it. Ignored while not interactable. A handler may
    // change the list; that takes effect from the next click.
    void Click();

    void OnPointerClick(const UiPointer&) override { Click(); }
};

}  // namespace engine
