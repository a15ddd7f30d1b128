#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

glm::vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Box of half-size `half` turned by `r`: the world extents are |R| × half.
Bounds OrientedBox(const glm::vec3& centre, const glm::quat& r, const glm::vec3& half) {
    const glm::mat3 m = glm::mat3_cast(r);
    glm::vec3 e{0.0f};
    // Sums each rotated half-edge's reach along the world axes: half (2, 1, 1) turned 45 degrees
    // about y gives x = 1.41 + 0.71 = 2.12.
    for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * half[col];
    Bounds b;
    b.center = centre;
    b.extents = e;
    return b;
}

}  // namespace

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

// A collider that starts switched off (a ragdoll's) is given its room in the physics world as it is
// built, so that switching it on in play allocates nothing.
void Collider::Awake() { PhysicsWorld::Of(world()).MakeRoom(*this); }

void Collider::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }

void Collider::OnDisable() {
    if (physics) physics->Remove(*this);
}

void Collider::OnDestroy() {
    if (physics) physics->Forget(*this);
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    return OrientedBox(t.TransformPoint(center), t.rotation(), glm::abs(size) * 0.5f * AbsScale(t));
}

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    const glm::vec3 s = AbsScale(t);
    const float r = std::abs(radius) * std::max({s.x, s.y, s.z});
    Bounds b;
    b.center = t.TransformPoint(center);
    b.extents = glm::vec3(r);
    return b;
}

Bounds CapsuleCollider::bounds() const {
    const Transform& t = transform();
    const glm::vec3 s = AbsScale(t);
    // Clamped because it indexes both s and along, which have three components.
    const int axis = std::clamp(direction, 0, 2);
    // The radius scales with the larger of the two other axes, the length with the capsule's own axis.
    const float r = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float h = std::max(std::abs(height) * s[axis], 2.0f * r);
    glm::vec3 along{0.0f};
    along[axis] = 1.0f;
    const glm::vec3 c = t.TransformPoint(center);
    // Runs from the centre to one cap's centre; h is at least 2r, so the length cannot go
    // negative. Radius 0.5 and height 2 give 0.5.
    const glm::vec3 halfSegment = t.rotation() * along * (h * 0.5f - r);
    Bounds b;
    b.center = c;
    b.extents = glm::abs(halfSegment) + glm::vec3(r);
    return b;
}

}  // namespace engine
