#include "engine/ui/Graphic.h"

#include <cmath>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::Placement(const UiDrawContext& context, UiQuad& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Transform& t = transform();
    // Drawn right after the canvas laid itself out: the rectangle it found is the one.
    const UiRect& r = rt->laidOutRect();
    out.position = glm::vec2(t.position()) / context.scale;
    out.size = r.size;
    out.pivot = rt->pivot();
    // The canvas's own scale is the pixels-per-unit conversion, not a scale of the widget.
    out.scale = glm::vec2(t.lossyScale()) / context.scale;
    const glm::vec3 xAxis = t.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    out.rotation = std::atan2(xAxis.y, xAxis.x) * Math::Rad2Deg;
    out.color = glm::vec4(glm::vec3(color), color.a * context.alpha);
    out.texture = nullptr;
    return true;
}

}  // namespace engine
