#pragma once
// Triangle mesh data on the CPU: what a MeshRenderer draws. The renderer uploads it to the GPU
// lazily and again whenever `version()` changes, so a mesh can be built and inspected without GL.
//
// Conventions: left-handed, +y up, +z forward. Triangles are wound so that cross(b - a, c - a)
// points out of the surface (the renderer culls the other side); uv (0, 0) is the bottom left of
// a texture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Bounds.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // one per position, unit length
    std::vector<glm::vec2> uvs;          // one per position
    std::vector<std::uint32_t> indices;  // three per triangle
    Bounds bounds;                       // in the mesh's own space

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
    // Call after editing the arrays of a mesh that may already be on the GPU.
    void MarkChanged() { ++changeCount; }
    std::uint64_t version() const { return changeCount; }

    // Procedural shapes centred on the origin, a new mesh at every call. To share one mesh among
    // all that draw the same shape, ask the renderer's MeshCache instead.
    static std::shared_ptr<Mesh> Box(glm::vec3 size);
    // `segments` rings from pole to pole and twice as many around.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);
    // `height` is the total height including both caps (at least 2 * radius); axis 0 = x, 1 = y, 2 = z.
    // `segments` around (even, at least 4); crowds of small capsules can take fewer.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int axis = 1, int segments = 24);
    // Along y, with both caps.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height);
    // Lies in the XZ plane around the y axis (a hoop's rim).
    static std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius);
    // In the XZ plane, facing +y; uv (0, 0) at the -x -z corner.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size);
    // A flat annulus in the XZ plane facing +y; uv u along the circle, v from inner to outer edge.
    static std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius);

private:
    std::uint64_t changeCount = 0;
};

}  // namespace engine
