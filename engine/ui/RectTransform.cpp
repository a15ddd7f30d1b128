/*
 * Turns anchors, pivot, size and anchored position into a rectangle around the pivot, and writes
 * the pivot's place into the object's Transform. Sizes are computed on demand by climbing the
 * parents, while positions reach the Transform only through Apply. Between layouts, `anchored` and
 * `written` together reveal what other code has moved, and setters leave marks up the tree for the
 * canvas to follow.
 */
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// A canvas's own rectangle is the screen, centred on it, whatever its fields say.
UiRect CanvasRect(const Canvas& canvas) {
    const glm::vec2 size = canvas.size();
    return {-size * 0.5f, size};
}

}  // namespace

// The Canvas is checked first, so an object holding both components reports the screen. With
// neither, the size is zero and a child's size is its sizeDelta alone.
UiRect RectTransform::RectOf(const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return CanvasRect(*canvas);
    if (const RectTransform* r = object.GetComponent<RectTransform>()) return r->rect();
    return {};
}

UiRect RectTransform::rect() const {
    if (const Canvas* canvas = GetComponent<Canvas>()) return CanvasRect(*canvas);
    glm::vec2 parentSize(0.0f);
    if (const Transform* parent = transform().parent()) parentSize = RectOf(parent->gameObject()).size;
    return RectIn(parentSize);
}

UiRect RectTransform::RectIn(glm::vec2 parentSize) const {
    if (const Canvas* canvas = GetComponent<Canvas>()) return CanvasRect(*canvas);
    // With a parent 800 wide, anchors 0 and 1, and sizeDelta -40, the width is 760; a pivot of 0.5
    // then puts the left edge at -380.
    const glm::vec2 s = parentSize * (anchorHigh - anchorLow) + sizeAdded;
    return {-pivotPoint * s, s};
}

// If the layout wrote x = 120 for an anchored x of 20 and a tween has since moved the Transform to
// 170, this gives 70.
glm::vec2 RectTransform::anchoredPosition() const {
    if (!hasWritten) return anchored;
    return anchored + (glm::vec2(transform().localPosition()) - written);
}

void RectTransform::Assign(glm::vec2& field, glm::vec2 value) {
    if (value == field) return;
    field = value;
    SetLayoutDirty();
}

void RectTransform::SetAnchorMin(glm::vec2 value) { Assign(anchorLow, value); }

void RectTransform::SetAnchorMax(glm::vec2 value) { Assign(anchorHigh, value); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(glm::vec2 value) { Assign(pivotPoint, value); }

void RectTransform::SetSizeDelta(glm::vec2 value) { Assign(sizeAdded, value); }

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    if (value == anchoredPosition()) return;
    anchored = value;
    // Takes the present place as the new baseline; otherwise the earlier move would be added on
    // top of `value`.
    if (hasWritten) written = glm::vec2(transform().localPosition());
    SetLayoutDirty();
}

void RectTransform::VisitFields(FieldVisitor& f) {
    // The position as it stands, a move of the Transform included, is what is read or written.
    anchored = anchoredPosition();
    // The move is now inside `anchored`, so the baseline must follow or it would count twice.
    if (hasWritten) written = glm::vec2(transform().localPosition());
    f.Field("anchorMin", anchorLow);
    f.Field("anchorMax", anchorHigh);
    f.Field("pivot", pivotPoint);
    f.Field("sizeDelta", sizeAdded);
    f.Field("anchoredPosition", anchored);
    SetLayoutDirty();
}

void RectTransform::SetLayoutDirty() {
    layoutDirty = true;
    // Up to the first parent that already knows of a change below it: everything above that one
    // knows too, as marks are only taken off from the canvas down.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (Canvas* canvas = o.GetComponent<Canvas>()) {
            canvas->belowDirty = true;
            return;
        }
        if (RectTransform* r = o.GetComponent<RectTransform>()) {
            if (r->belowDirty) return;
            r->belowDirty = true;
        }
    }
}

void RectTransform::Apply() {
    UiRect parentRect;
    if (const Transform* parent = transform().parent()) parentRect = RectOf(parent->gameObject());
    Apply(parentRect);
}

void RectTransform::Apply(const UiRect& parentRect) {
    Transform& t = transform();
    if (GetComponent<Canvas>()) return;  // the canvas places itself
    // Must come before `written` is overwritten, as the difference from the old value is the only
    // record of a move.
    anchored = anchoredPosition();
    const glm::vec2 anchorPoint = parentRect.min +
                                  parentRect.size * (anchorLow + (anchorHigh - anchorLow) * pivotPoint);
    written = anchorPoint + anchored;
    hasWritten = true;
    // Only x and y are laid out; z keeps its value.
    t.SetLocalPosition(glm::vec3(written, t.localPosition().z));
}

void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
    const UiRect r = rect();
    const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(transform().TransformPoint(glm::vec3(local[i], 0.0f)));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 pixels) const {
    // Using the widget's own depth keeps the point in its plane when it is turned about z.
    const glm::vec3 local = transform().InverseTransformPoint(glm::vec3(pixels, transform().position().z));
    return rect().Contains(glm::vec2(local));
}

}  // namespace engine
