#pragma once
// A widget that draws: the base of Image and Text. It needs a RectTransform on its object (without
// one it neither draws nor takes touches).
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class RectTransform;

// What a canvas hands each graphic it draws.
struct UiDrawContext {
    float scale = 1.0f;  // screen pixels per canvas unit
    float alpha = 1.0f;  // the product of the canvas groups above
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Whether touches can hit it; a hit graphic takes the touch even if nothing handles it (a
    // panel in front of the court keeps the touch from the game).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Adds the graphic's triangles in canvas units.
    virtual void Draw(UiDrawList& list, const UiDrawContext& context) const = 0;

protected:
    // The rectangle as the draw list places it: pivot position, size, rotation and scale taken
    // from the object's Transform relative to the canvas, colour = `color` with the groups' alpha.
    // False without a RectTransform.
    bool Placement(const UiDrawContext& context, UiQuad& out) const;
};

}  // namespace engine
