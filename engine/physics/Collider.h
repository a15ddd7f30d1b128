#pragma once
// Shapes that take part in the physics step. A collider whose object (or a parent) carries a
// Rigidbody moves with that body; one without is static. Layer and tag come from the GameObject.
// A trigger collider does not push anything: it reports OnTriggerEnter when an overlap begins.
// Fields may be changed at any time; the next step (or query) rebuilds the shape. Sizes are in the
// object's local units and scale with the transform's lossyScale.
// Enabled/disabled through Component::SetEnabled; a disabled collider is out of the world.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Character };

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // local offset of the shape from the object's origin

    Kind kind() const { return shapeKind; }
    // World-space axis-aligned box around the shape, from the current transform.
    virtual Bounds bounds() const = 0;
    // The body this collider moves with: the nearest Rigidbody on its object or a parent; null = static.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(Kind k) : shapeKind(k) {}

private:
    friend class PhysicsWorld;
    Kind shapeKind;
    PhysicsWorld* physics = nullptr;  // set from Awake
    bool roomMade = false;            // the physics world keeps a record ready for it
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    explicit BoxCollider(const glm::vec3& size_) : Collider(Kind::Box), size(size_) {}
    glm::vec3 size{1.0f};  // full edge lengths
    Bounds bounds() const override;
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    explicit SphereCollider(float radius_) : Collider(Kind::Sphere), radius(radius_) {}
    float radius = 0.5f;  // scaled by the largest axis of lossyScale
    Bounds bounds() const override;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    CapsuleCollider(float radius_, float height_, int direction_ = 1)
        : Collider(Kind::Capsule), radius(radius_), height(height_), direction(direction_) {}
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included; never less than 2 × radius in effect
    int direction = 1;    // local axis of the capsule: 0 = x, 1 = y, 2 = z
    Bounds bounds() const override;
};

}  // namespace engine
