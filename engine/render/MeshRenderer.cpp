/*
 * Registers with the world's Renderer while enabled, if there is one, and computes a world-space
 * box from the mesh's local bounds without visiting its vertices.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4 m = transform().localToWorldMatrix();
    const Bounds local = mesh ? mesh->bounds : Bounds();
    const glm::vec3 centre = glm::vec3(m * glm::vec4(local.center, 1.0f));
    // The extents of a transformed box: each world axis gathers |m| times the local extents.
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // m[k] is a column, the image of local axis k. A cube of half size 1 turned 45 degrees
        // about y gets x extent 0.707 + 0.707 = 1.414.
        for (int k = 0; k < 3; ++k) extents[axis] += std::abs(m[k][axis]) * local.extents[k];
    }
    Bounds out;
    out.center = centre;
    out.extents = extents;
    return out;
}

void MeshRenderer::OnEnable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Register(*this);
}

void MeshRenderer::OnDisable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
