#include "engine/render/ScenePlan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The six planes of a view-projection matrix, normalised, pointing inwards.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool SphereVisible(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

// What a material gives a draw beyond each instance's colour and emission, and the mesh: the
// renderers that agree on it share a draw. Floats compare by their bits, so that the order stays
// a strict weak one whatever a data file put there.
auto LookKey(const MeshRenderer& r) {
    const Material& m = *r.material;
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return std::make_tuple(m.transparent, m.texture.get(), m.unlit, m.doubleSided, bits(m.textureScale.x),
                           bits(m.textureScale.y), bits(m.textureOffset.x), bits(m.textureOffset.y), r.mesh.get());
}

}  // namespace

void ScenePlan::Build(const std::vector<MeshRenderer*>& renderers, const glm::mat4& viewProjection,
                      const glm::vec3& eye) {
    const Frustum frustum(viewProjection);
    // No list can hold more than every renderer; room for twice as many keeps a renderer switched
    // on in the middle of play (a shot circle) from growing them on the frame it first shows.
    if (renderers.size() > runList.capacity()) {
        const std::size_t room = 2 * renderers.size();
        opaque.reserve(room);
        transparent.reserve(room);
        instanceList.reserve(room);
        runList.reserve(room);
    }
    opaque.clear();
    transparent.clear();
    instanceList.clear();
    runList.clear();
    culled = 0;
    for (const MeshRenderer* r : renderers) {
        if (!r->mesh || !r->material || r->mesh->indices.empty()) continue;
        const glm::mat4 model = r->transform().localToWorldMatrix();
        const Bounds& b = r->mesh->bounds;
        const glm::vec3 centre = glm::vec3(model * glm::vec4(b.center, 1.0f));
        const float scale = std::max(
            {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        if (!frustum.SphereVisible(centre, glm::length(b.extents) * scale)) {
            ++culled;
            continue;
        }
        (r->material->transparent ? transparent : opaque).push_back({r, model, glm::length(centre - eye)});
    }
    std::sort(opaque.begin(), opaque.end(),
              [](const Item& a, const Item& b) { return LookKey(*a.renderer) < LookKey(*b.renderer); });
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    for (const Item& item : opaque) Add(item);
    opaqueRuns = runList.size();
    for (const Item& item : transparent) Add(item);
}

void ScenePlan::Add(const Item& item) {
    const Material& m = *item.renderer->material;
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    instanceList.push_back({item.model, {normal[0], normal[1], normal[2]}, m.color, glm::vec3(m.emission)});
    if (!runList.empty() && LookKey(*runList.back().renderer) == LookKey(*item.renderer)) {
        ++runList.back().count;
    } else {
        runList.push_back({item.renderer, instanceList.size() - 1, 1});
    }
}

}  // namespace engine
