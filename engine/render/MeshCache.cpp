/*
 * Each shape method packs a number unique to its shape and the arguments into a key, and Get
 * returns the stored mesh or builds it. Nothing erases entries, so a mesh lives at least as long
 * as the cache.
 */
#include "engine/render/MeshCache.h"

#include "engine/render/Renderer.h"

namespace engine {

MeshCache& MeshCache::Of(World& world) { return Renderer::Of(world).meshes(); }

template <class Build>
std::shared_ptr<Mesh> MeshCache::Get(const Key& key, Build&& build) {
    // Indexing inserts a null pointer for a new key; if build throws, the slot stays null and the
    // next call tries again.
    std::shared_ptr<Mesh>& slot = meshes[key];
    if (!slot) slot = build();
    return slot;
}

std::shared_ptr<Mesh> MeshCache::Box(glm::vec3 size) {
    return Get({0, size.x, size.y, size.z, 0}, [&] { return Mesh::Box(size); });
}

std::shared_ptr<Mesh> MeshCache::Sphere(float radius, int segments) {
    return Get({1, radius, 0, 0, segments}, [&] { return Mesh::Sphere(radius, segments); });
}

std::shared_ptr<Mesh> MeshCache::Capsule(float radius, float height, int axis, int segments) {
    // The segment count takes a float slot because the axis fills the integer one. Counts are
    // keyed before Mesh::Capsule rounds them, so 23 and 24 make two equal meshes.
    return Get({2, radius, height, static_cast<float>(segments), axis},
               [&] { return Mesh::Capsule(radius, height, axis, segments); });
}

std::shared_ptr<Mesh> MeshCache::Cylinder(float radius, float height) {
    return Get({3, radius, height, 0, 0}, [&] { return Mesh::Cylinder(radius, height); });
}

std::shared_ptr<Mesh> MeshCache::Torus(float majorRadius, float minorRadius) {
    return Get({4, majorRadius, minorRadius, 0, 0}, [&] { return Mesh::Torus(majorRadius, minorRadius); });
}

std::shared_ptr<Mesh> MeshCache::Plane(glm::vec2 size) {
    return Get({5, size.x, size.y, 0, 0}, [&] { return Mesh::Plane(size); });
}

std::shared_ptr<Mesh> MeshCache::Ring(float innerRadius, float outerRadius) {
    return Get({6, innerRadius, outerRadius, 0, 0}, [&] { return Mesh::Ring(innerRadius, outerRadius); });
}

}  // namespace engine
