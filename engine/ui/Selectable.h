#pragma once
// A widget that takes touches (buttons, toggles, scroll views). The event system gives it the
// touches pressed on its graphics or those of its children, in screen pixels:
//   OnPointerDown at the press, OnPointerUp at the release (or when a drag takes the touch over),
//   OnPointerClick when released over the widget without having dragged,
//   OnBeginDrag once the finger has moved past the drag threshold: true takes the drag, and then
//   OnDrag each frame it moves and OnEndDrag at the release.
// A drag goes to the nearest widget from the pressed one upwards that takes it, so a button on a
// scroll view's page lets the page follow the finger.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

struct UiPointer {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, this frame
    glm::vec2 pressPosition{0.0f};  // where it went down
    glm::vec2 delta{0.0f};          // since the last frame
};

class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable, active and enabled, under no canvas group that says otherwise.
    bool IsInteractable() const;

    virtual void OnPointerDown(const UiPointer&) {}
    virtual void OnPointerUp(const UiPointer&) {}
    virtual void OnPointerClick(const UiPointer&) {}
    virtual bool OnBeginDrag(const UiPointer&) { return false; }
    virtual void OnDrag(const UiPointer&) {}
    virtual void OnEndDrag(const UiPointer&) {}

    // A widget switched off or destroyed lets go of its touches.
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
