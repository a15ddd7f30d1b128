#pragma once
// The rectangle of a widget, laid out inside its parent's rectangle (Unity's rect transform).
//
// Units are canvas units (see Canvas.h); the parent's rectangle comes from the nearest parent
// with a RectTransform, or from the Canvas on the parent, which is the whole screen. The anchors
// are fractions of the parent's rectangle: equal anchors pin a point of the parent and `sizeDelta`
// is then the size; apart, they stretch the rectangle with the parent and `sizeDelta` is what is
// added to the anchors' span (negative insets it). `anchoredPosition` is where the pivot sits
// relative to the anchors' reference point (the anchors' rectangle at the pivot's fractions).
//
// The object's Transform carries the result: its localPosition is the pivot relative to the
// parent's pivot, so its world position is in screen pixels under a canvas, and its localScale and
// z rotation scale and turn the widget about the pivot. Code that moves the Transform itself (a
// tween, "rise by 50 pixels") is honoured: the next layout turns the move into anchoredPosition.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

// An axis-aligned rectangle: its bottom left corner and its size.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 anchoredPosition{0.0f};

    // The rectangle in the widget's own units, the pivot at the origin.
    UiRect rect() const;
    // The same inside a parent of the given size, for a layout that walks down from the canvas
    // and so knows each parent's rectangle already (rect() climbs to the canvas on every call).
    UiRect RectIn(glm::vec2 parentSize) const;
    glm::vec2 size() const { return rect().size; }
    // Pins both anchors to one point of the parent.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // Writes the layout into the Transform (after folding in a move made to the Transform since
    // the last layout). Canvases lay out every frame before touches and before drawing; call it
    // to read a world position right after changing the fields.
    void Apply();
    // The same, inside the parent's rectangle as the caller already has it.
    void Apply(const UiRect& parentRect);

    // The four corners in screen pixels (bottom left, top left, top right, bottom right).
    void GetWorldCorners(glm::vec2 out[4]) const;
    // Whether a point in screen pixels lies inside the rectangle, however it is scaled or turned.
    bool ContainsScreenPoint(glm::vec2 pixels) const;

    // The rectangle a child is laid out in: that of the object's RectTransform, or the canvas's.
    // Null-safe: an object with neither gives an empty rectangle.
    static UiRect RectOf(const GameObject& object);

private:
    glm::vec2 written{0.0f};  // the localPosition the last layout wrote
    bool hasWritten = false;
};

}  // namespace engine
