/*
 * Draws an image through the first case that fits: fill, disc, rounded rectangle, plain quad. The
 * fill test comes first, so a filled image ignores cornerRadius.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine {

// Size and scale must match exactly on both axes; a 40 by 40 plain image needs a radius of at
// least 20.
bool Image::IsDisc(const UiQuad& q) const {
    return !sprite && q.size.x == q.size.y && q.scale.x == q.scale.y && cornerRadius * 2.0f >= q.size.x;
}

void Image::Draw(UiDrawList& list, const UiDrawContext& context) const {
    UiQuad q;
    if (!Placement(context, q) || q.color.a <= 0.0f) return;
    q.texture = sprite;
    q.uvMin = uvMin;
    q.uvMax = uvMax;
    if (type == Type::Filled) {
        UiFill fill;
        fill.method = fillMethod;
        fill.amount = fillAmount;
        fill.origin = fillOrigin;
        fill.clockwise = fillClockwise;
        list.AddImage(q, fill);
    } else if (IsDisc(q)) {
        // A round dot: the draw list's circle, whose steps follow its radius on screen.
        const glm::vec2 offset = (glm::vec2(0.5f) - q.pivot) * q.size * q.scale;
        // The circle takes no rotation, so the pivot-to-centre offset is turned here: (20, 0) at
        // 90 degrees becomes (0, 20).
        const float c = std::cos(q.rotation * Math::Deg2Rad), s = std::sin(q.rotation * Math::Deg2Rad);
        const glm::vec2 centre = q.position + glm::vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
        list.AddCircle(centre, q.size.x * 0.5f * q.scale.x, q.color);
    } else if (cornerRadius > 0.0f) {
        list.AddRoundedRect(q, cornerRadius);
    } else {
        list.AddQuad(q);
    }
}

}  // namespace engine
