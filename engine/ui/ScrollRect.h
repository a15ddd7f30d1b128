#pragma once
// A scroll view: its `content` follows the finger inside the `viewport` (this object's rectangle
// when null), on the axes allowed, and is drawn cut to the viewport. The normalised position is
// 0 at the left (bottom) end and 1 at the right (top) end of the content's travel; a caller that
// settles on pages sets it. Elastic content may be dragged past the ends with growing resistance
// and springs back on real time once released.
#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ScrollRect : public Selectable {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  // empty: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring back takes, about
    bool clipContent = true;

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    bool dragging() const { return isDragging; }

    // The viewport's rectangle in screen pixels (axis-aligned).
    UiRect ViewportScreenRect() const;

    bool OnBeginDrag(const UiPointer& pointer) override;
    void OnDrag(const UiPointer& pointer) override;
    void OnEndDrag(const UiPointer& pointer) override;
    void LateUpdate() override;

private:
    UiRect ContentScreenRect() const;
    // Moves the content so that its bottom left corner lands at `pixels` (screen pixels).
    void MoveContentTo(glm::vec2 pixels);
    // The bottom left corner's range, per axis, in screen pixels.
    void Travel(glm::vec2& lo, glm::vec2& hi) const;

    bool isDragging = false;
    glm::vec2 dragStartCorner{0.0f};
};

}  // namespace engine
