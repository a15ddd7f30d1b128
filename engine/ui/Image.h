#pragma once
// A picture, or a plain colour when it has none: the whole rectangle, or the part that
// `fillAmount` covers when filled (a horizontal bar, a radial ring). `uvMin`/`uvMax` pick the
// texture rectangle drawn (a sprite out of a sheet). A plain image may round its corners, which
// also gives discs (a radius of half the side).
#include <memory>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };

    std::shared_ptr<Texture> sprite;  // null: plain colour
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
    Type type = Type::Simple;
    UiFillMethod fillMethod = UiFillMethod::Radial360;
    float fillAmount = 1.0f;  // 0..1
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 0.0f;  // canvas units; simple images only

    void Draw(UiDrawList& list, const UiDrawContext& context) const override;

private:
    // A plain square image rounded to half its side.
    bool IsDisc(const UiQuad& q) const;
};

}  // namespace engine
