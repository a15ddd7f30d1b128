#pragma once
// The procedural shapes of one world, built once per set of parameters and shared by everything
// that draws them, so that a hundred coins are one mesh on the GPU. Held by the world's Renderer;
// the meshes it hands out are shared: treat them as read-only (copy one to edit it).
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

class World;

class MeshCache {
public:
    // The cache of the world's Renderer (added without graphics if the world has none yet).
    static MeshCache& Of(World& world);

    // The shapes of Mesh's builders, with the same parameters.
    std::shared_ptr<Mesh> Box(glm::vec3 size);
    std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);
    std::shared_ptr<Mesh> Capsule(float radius, float height, int axis = 1, int segments = 24);
    std::shared_ptr<Mesh> Cylinder(float radius, float height);
    std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius);
    std::shared_ptr<Mesh> Plane(glm::vec2 size);
    std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius);

    std::size_t meshCount() const { return meshes.size(); }

private:
    // The shape's kind and its parameters as given.
    using Key = std::tuple<int, float, float, float, int>;
    template <class Build>
    std::shared_ptr<Mesh> Get(const Key& key, Build&& build);

    std::map<Key, std::shared_ptr<Mesh>> meshes;
};

}  // namespace engine
