/*
 * Converts between the stored centre and half-size and the min/max corners that the tests and
 * growth operations work in. FromMinMax and both Encapsulate overloads write through SetMinMax,
 * while Expand changes the half-size alone and so leaves the centre where it was.
 */
#include "engine/math/Bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds::Bounds(const glm::vec3& center, const glm::vec3& size) : center(center), extents(size * 0.5f) {}

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    Bounds bounds;
    bounds.SetMinMax(min, max);
    return bounds;
}

void Bounds::SetMinMax(const glm::vec3& min, const glm::vec3& max) {
    // Extents must be set first because the centre is derived from them: corners 2 and 6 on an
    // axis give extents 2, then centre 4.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::Contains(const glm::vec3& point) const {
    glm::vec3 lo = min(), hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    glm::vec3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

void Bounds::Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) { SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }

void Bounds::Expand(float amount) { extents += glm::vec3(amount * 0.5f); }

glm::vec3 Bounds::ClosestPoint(const glm::vec3& point) const { return glm::clamp(point, min(), max()); }

}  // namespace engine
