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
// tween, "rise by 50 pixels") is honoured: anchoredPosition() counts the move, and the next layout
// of the widget keeps it.
//
// Layout is redone only below a change. The fields are set through the setters, which mark the
// widget to be laid out again and its parents, up to the canvas, as having something below to lay
// out; the canvas then walks only the marked paths, and lays out a widget's children only when its
// rectangle changed. Whatever changes the tree itself (a widget added, destroyed, moved to another
// parent) has the canvas lay everything out again, and so does a new screen size.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;
class FieldVisitor;

// An axis-aligned rectangle: its bottom left corner and its size.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorLow; }
    glm::vec2 anchorMax() const { return anchorHigh; }
    glm::vec2 pivot() const { return pivotPoint; }
    glm::vec2 sizeDelta() const { return sizeAdded; }
    // Where the pivot sits from the anchors' reference point, a move made to the Transform since
    // the last layout included.
    glm::vec2 anchoredPosition() const;

    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);
    // Places the pivot there; a move made to the Transform before is superseded.
    void SetAnchoredPosition(glm::vec2 value);

    // The fields as the scene data names them (UiComponents); what is read in is laid out.
    void VisitFields(FieldVisitor& f);

    // The rectangle in the widget's own units, the pivot at the origin.
    UiRect rect() const;
    // The same inside a parent of the given size, for a layout that walks down from the canvas
    // and so knows each parent's rectangle already (rect() climbs to the canvas on every call).
    UiRect RectIn(glm::vec2 parentSize) const;
    // rect() as the last layout of the canvas found it: what a canvas draws with, right after
    // laying itself out.
    const UiRect& laidOutRect() const { return laidRect; }
    glm::vec2 size() const { return rect().size; }

    // Writes the layout into the Transform (after folding in a move made to the Transform since
    // the last layout). Canvases lay out what changed before touches and before drawing; call it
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

    // Marks the widget to be laid out again, and the path to its canvas.
    void SetLayoutDirty();

private:
    // Sets a field that places the rectangle, marking the layout only when it changes.
    void Assign(glm::vec2& field, glm::vec2 value);
    friend class Canvas;

    glm::vec2 anchorLow{0.5f};
    glm::vec2 anchorHigh{0.5f};
    glm::vec2 pivotPoint{0.5f};
    glm::vec2 sizeAdded{100.0f};
    glm::vec2 anchored{0.0f};  // as last set or laid out; anchoredPosition() adds the Transform's move
    glm::vec2 written{0.0f};   // the localPosition the last layout wrote
    bool hasWritten = false;
    // The layout's marks: this widget's own fields changed, something below it did.
    bool layoutDirty = true;
    bool belowDirty = false;
    UiRect laidRect;
};

}  // namespace engine
