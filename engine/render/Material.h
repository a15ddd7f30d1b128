#pragma once
// How a surface looks: a base colour, an optional texture, an emission colour added on top of the
// lighting, and whether it blends. Materials are shared by pointer: recolouring one recolours every
// renderer that uses it (the ball's emission is changed this way at run time).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(glm::vec4 baseColor, std::shared_ptr<Texture> tex = nullptr)
        : color(baseColor), texture(std::move(tex)) {}

    std::string name;
    glm::vec4 color{1.0f};                       // "_Color"; alpha is used when `transparent`
    glm::vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};  // "_EmissionColor", added after lighting
    std::shared_ptr<Texture> texture;            // multiplied with `color`; null = plain colour
    glm::vec2 textureScale{1.0f};                // uv tiling (a floor repeats its planks)
    glm::vec2 textureOffset{0.0f};
    bool transparent = false;  // alpha-blended, drawn after opaque surfaces, far to near
    bool unlit = false;        // colour as is: no light, no fog shading of the surface
    bool doubleSided = false;  // no back-face culling (nets, flat cards)

    // "_Color" and "_EmissionColor" map to the fields above; any other name is kept in a side
    // table so that data can carry extra colours. GetColor of an unknown name gives (0, 0, 0, 0).
    void SetColor(std::string_view property, glm::vec4 value);
    glm::vec4 GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    // An independent copy (a renderer that needs its own colour copies the shared material).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

private:
    std::vector<std::pair<std::string, glm::vec4>> extraColors;
};

}  // namespace engine
