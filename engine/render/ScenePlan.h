#pragma once
// What the scene pass draws, worked out before any GL call: the renderers the camera can see
// (each tested against the view frustum by its bounding sphere, so a spectator off screen costs
// nothing), grouped into instanced draws. Renderers of one mesh in one look (the material's
// texture, tiling, unlit, sides and blending) are one draw whatever their colours: each instance
// carries its world matrix, normal matrix, colour and emission. So a crowd dressed from palettes
// of same-looking materials, or the same court piece repeated down a level, is one draw per mesh.
//
// Opaque draws come first, grouped by look and mesh; transparent ones follow far to near (a draw
// holds neighbours of one look, whose instances blend in order), so what is behind shows through.
// Kept by the renderer between frames, so that planning a frame does not allocate.
#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class MeshRenderer;

// One instance of the mesh shader, as its per-instance attributes read it.
struct MeshInstance {
    glm::mat4 model;
    glm::vec3 normalMatrix[3];  // columns of the inverse transpose of the model's 3x3
    glm::vec4 color;
    glm::vec3 emission;
};
static_assert(sizeof(MeshInstance) == 32 * sizeof(float), "the instance attributes assume a packed record");

// One instanced draw: `count` instances from `first`, of the first renderer's mesh in its
// material's look.
struct SceneRun {
    const MeshRenderer* renderer;
    std::size_t first;
    std::size_t count;
};

class ScenePlan {
public:
    // Every renderer with a mesh of triangles and a material, as seen through `viewProjection`
    // from `eye`.
    void Build(const std::vector<MeshRenderer*>& renderers, const glm::mat4& viewProjection, const glm::vec3& eye);

    const std::vector<MeshInstance>& instances() const { return instanceList; }
    const std::vector<SceneRun>& runs() const { return runList; }
    // The runs before this index are opaque, the rest transparent.
    std::size_t opaqueRunCount() const { return opaqueRuns; }
    int culledCount() const { return culled; }

private:
    struct Item {
        const MeshRenderer* renderer;
        glm::mat4 model;
        float distance;
    };
    void Add(const Item& item);

    std::vector<Item> opaque, transparent;
    std::vector<MeshInstance> instanceList;
    std::vector<SceneRun> runList;
    std::size_t opaqueRuns = 0;
    int culled = 0;
};

}  // namespace engine
