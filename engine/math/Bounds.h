#pragma once

#include <glm/vec3.hpp>

namespace engine {

// Axis-aligned box in world units, kept as centre and half-size so that moving it is one add.
// All tests are inclusive: a point on a face is inside, boxes that touch intersect.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half of size(), never negative once built by the operations below

    Bounds() = default;
    Bounds(const glm::vec3& center, const glm::vec3& size);
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetSize(const glm::vec3& size) { extents = size * 0.5f; }
    void SetMinMax(const glm::vec3& min, const glm::vec3& max);

    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // Grows the box just enough to hold point (or other); never shrinks it.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    // Grows every side by amount / 2, so the size grows by amount.
    void Expand(float amount);
    glm::vec3 ClosestPoint(const glm::vec3& point) const;

    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
