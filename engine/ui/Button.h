#pragma once
// A tap target: a click runs every handler of `onClick`, in order. Handlers are operations of
// components named by the scene data ({"target": "UI/ScreenManager", "component": "SC_UIManager",
// "method": "ShowScreen", "arg": "ShopScreen"}) and bound through the component registry.
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    std::vector<MethodCall> onClick;

    // What a tap does; code and tests may call it. Ignored while not interactable. A handler may
    // change the list; that takes effect from the next click.
    void Click();

    void OnPointerClick(const UiPointer&) override { Click(); }
};

}  // namespace engine
