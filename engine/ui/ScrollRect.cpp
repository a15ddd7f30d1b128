#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

UiRect ScreenRect(const RectTransform& r) {
    glm::vec2 c[4];
    r.GetWorldCorners(c);
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2 p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

// How far the content goes when dragged `over` past an end: less and less, never a whole view.
float Rubber(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

UiRect ScrollRect::ViewportScreenRect() const {
    if (const RectTransform* v = viewport.Get()) return ScreenRect(*v);
    if (const RectTransform* own = GetComponent<RectTransform>()) return ScreenRect(*own);
    return {};
}

UiRect ScrollRect::ContentScreenRect() const {
    const RectTransform* c = content.Get();
    return c ? ScreenRect(*c) : UiRect{};
}

void ScrollRect::Travel(glm::vec2& lo, glm::vec2& hi) const {
    const UiRect view = ViewportScreenRect(), c = ContentScreenRect();
    const glm::vec2 hidden = glm::max(c.size - view.size, glm::vec2(0.0f));
    // The content's left end is at the view's left end at 0, and `hidden` further left at 1.
    // Content smaller than the view rests at the view's left (bottom) end.
    lo = view.min - hidden;
    hi = view.min;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    if (!content) return glm::vec2(0.0f);
    const UiRect view = ViewportScreenRect(), c = ContentScreenRect();
    const glm::vec2 hidden = c.size - view.size;
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (hidden[axis] > 0.0f) out[axis] = (view.min[axis] - c.min[axis]) / hidden[axis];
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    if (!content) return;
    const UiRect view = ViewportScreenRect(), c = ContentScreenRect();
    const glm::vec2 hidden = glm::max(c.size - view.size, glm::vec2(0.0f));
    MoveContentTo(view.min - value * hidden);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::MoveContentTo(glm::vec2 pixels) {
    RectTransform* c = content.Get();
    if (!c) return;
    c->Apply();  // folds in any move made to its Transform first
    const glm::vec2 shift = pixels - ContentScreenRect().min;
    const Transform* parent = c->transform().parent();
    const glm::vec2 perUnit = parent ? glm::vec2(parent->lossyScale()) : glm::vec2(1.0f);
    c->SetAnchoredPosition(c->anchoredPosition() + shift / glm::max(perUnit, glm::vec2(1e-6f)));
    c->Apply();
}

bool ScrollRect::OnBeginDrag(const UiPointer&) {
    if (!content || !IsInteractable()) return false;
    isDragging = true;
    dragStartCorner = ContentScreenRect().min;
    return true;
}

void ScrollRect::OnDrag(const UiPointer& pointer) {
    if (!isDragging || !content) return;
    const glm::vec2 now = ContentScreenRect().min;
    // Measured from the press, not from the drag threshold, so the content stays under the finger.
    glm::vec2 target = dragStartCorner + (pointer.position - pointer.pressPosition);
    if (!horizontal) target.x = now.x;
    if (!vertical) target.y = now.y;
    if (movementType != MovementType::Unrestricted) {
        glm::vec2 lo, hi;
        Travel(lo, hi);
        const glm::vec2 viewSize = ViewportScreenRect().size;
        for (int axis = 0; axis < 2; ++axis) {
            if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
            const float clamped = std::clamp(target[axis], lo[axis], hi[axis]);
            target[axis] = movementType == MovementType::Clamped
                               ? clamped
                               : clamped + Rubber(target[axis] - clamped, viewSize[axis]);
        }
    }
    MoveContentTo(target);
}

void ScrollRect::OnEndDrag(const UiPointer&) { isDragging = false; }

void ScrollRect::LateUpdate() {
    if (isDragging || !content || movementType != MovementType::Elastic) return;
    glm::vec2 lo, hi;
    Travel(lo, hi);
    const glm::vec2 now = ContentScreenRect().min;
    const glm::vec2 rest = glm::clamp(now, lo, hi);
    if (now == rest) return;
    // Closes most of the gap within `elasticity` on real time, so a paused game still springs.
    const float dt = world().time().unscaledDeltaTime;
    const float keep = elasticity > 0.0f ? std::exp(-3.0f * dt / elasticity) : 0.0f;
    glm::vec2 next = rest + (now - rest) * keep;
    if (glm::all(glm::lessThan(glm::abs(next - rest), glm::vec2(0.5f)))) next = rest;
    MoveContentTo(next);
}

}  // namespace engine
