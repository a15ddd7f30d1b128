#pragma once
// A tap target: a click runs every handler of `onClick`, in order.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiHandler.h"

namespace engine {

class Button : public Selectable {
public:
    std::vector<UiHandler> onClick;

    void AddHandler(Component* target, std::string operation, UiArgument argument,
                    std::function<void(const UiArgument&)> call);
    // What a tap does; code and tests may call it. Ignored while not interactable.
    void Click();

    void OnPointerClick(const UiPointer&) override { Click(); }
};

}  // namespace engine
