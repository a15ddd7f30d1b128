#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// A canvas's own rectangle is the screen, centred on it, whatever its fields say.
UiRect CanvasRect(const Canvas& canvas) {
    const glm::vec2 size = canvas.size();
    return {-size * 0.5f, size};
}

}  // namespace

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
    const glm::vec2 s = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot * s, s};
}

void RectTransform::Apply() {
    UiRect parentRect;
    if (const Transform* parent = transform().parent()) parentRect = RectOf(parent->gameObject());
    Apply(parentRect);
}

void RectTransform::Apply(const UiRect& parentRect) {
    Transform& t = transform();
    if (GetComponent<Canvas>()) return;  // the canvas places itself
    if (hasWritten) anchoredPosition += glm::vec2(t.localPosition()) - written;
    const glm::vec2 anchorPoint = parentRect.min + parentRect.size * (anchorMin + (anchorMax - anchorMin) * pivot);
    written = anchorPoint + anchoredPosition;
    hasWritten = true;
    t.SetLocalPosition(glm::vec3(written, t.localPosition().z));
}

void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
    const UiRect r = rect();
    const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(transform().TransformPoint(glm::vec3(local[i], 0.0f)));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 pixels) const {
    const glm::vec3 local = transform().InverseTransformPoint(glm::vec3(pixels, transform().position().z));
    return rect().Contains(glm::vec2(local));
}

}  // namespace engine
