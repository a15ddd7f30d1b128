#pragma once
// Draws a mesh with a material at its object's world matrix while active and enabled. Works
// without a renderer too (headless): it then only holds its data.
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;  // kept for the data; this renderer draws no shadows

    // The mesh's bounds moved into world space (an axis-aligned box around the transformed box).
    Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
