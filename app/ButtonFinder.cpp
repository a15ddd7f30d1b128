/*
 * Searches the world's buttons for the first usable one with a given name and turns its rectangle
 * into a tap point, leaving `at` unwritten on failure.
 */
#include "app/ButtonFinder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace app {

bool WidgetCentre(const engine::GameObject& widget, glm::vec2& at) {
    const engine::RectTransform* rect = widget.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    glm::vec2 corners[4];
    rect->GetWorldCorners(corners);
    // Midpoint of a diagonal: corners (100, 40) and (300, 120) give (200, 80).
    at = (corners[0] + corners[2]) * 0.5f;
    return true;
}

const engine::Button* ShownButton(const engine::World& world, std::string_view name, bool fullSize) {
    for (const engine::Button* button : world.ObjectsOfType<engine::Button>()) {
        if (!button->enabled() || !button->interactable || button->gameObject().name != name) continue;
        // Only the button's own local x scale counts, not a parent's: 0.98 is passed over, 1.0
        // accepted.
        if (fullSize && button->transform().localScale().x < 0.99f) continue;
        // Checking for the rectangle here means WidgetCentre finds one on the button FindButton
        // hands it.
        if (button->gameObject().GetComponent<engine::RectTransform>()) return button;
    }
    return nullptr;
}

bool FindButton(const engine::World& world, std::string_view name, glm::vec2& at, bool fullSize) {
    const engine::Button* button = ShownButton(world, name, fullSize);
    return button && WidgetCentre(button->gameObject(), at);
}

}  // namespace app
