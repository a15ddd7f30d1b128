#pragma once
// Joints between the body on the joint's object and `connectedBody` (or the world where it is null).
// Put the joint on the child bone's object, with the parent bone's body as connectedBody. The anchor
// is a point in the joint object's local space; the connected side takes the same world point, and the
// limits are measured from the two objects' relative pose, at the moment the joint takes its frame:
// when it starts (the frame after it was created, before any animation: the bind pose), or, for a
// joint enabled or rebuilt later, at the next step. Bodies joined do not collide with each other.
// Angles in degrees; axes in the joint object's local space.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Joint : public Component {
public:
    enum class Kind { Hinge, ConeTwist, Pin };

    Rigidbody* connectedBody = nullptr;
    glm::vec3 anchor{0.0f};
    bool enableCollision = false;  // let the two joined bodies collide

    Kind kind() const { return jointKind; }
    // The body the joint belongs to: the Rigidbody on the joint's object.
    Rigidbody* body() const;

    // The fields are read when the joint is built; after changing them, ask for a rebuild at the next step.
    void Rebuild();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Joint(Kind k) : jointKind(k) {}

private:
    friend class PhysicsWorld;
    Kind jointKind;
    PhysicsWorld* physics = nullptr;
};

struct JointLimits {
    float min = -180.0f;  // degrees
    float max = 180.0f;
};

class HingeJoint : public Joint {
public:
    HingeJoint() : Joint(Kind::Hinge) {}
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    // Limits on the turn about `axis` from the pose at build time; used when useLimits.
    bool useLimits = true;
    JointLimits limits{};
};

// A ball joint whose swing is held inside a cone around `axis` and whose twist about `axis` is limited:
// the joint of a shoulder, a hip or a neck.
class ConeTwistJoint : public Joint {
public:
    ConeTwistJoint() : Joint(Kind::ConeTwist) {}
    glm::vec3 axis{0.0f, 1.0f, 0.0f};       // twist axis (along the bone)
    glm::vec3 swingAxis{1.0f, 0.0f, 0.0f};  // swingSpan1 is the swing about this axis
    float swingSpan1 = 45.0f;
    float swingSpan2 = 45.0f;
    float twistSpan = 30.0f;
};

// A ball joint without limits. With connectedBody null it pins the anchor to a world point (a hand on
// the rim): the point where the anchor was when the joint was built, or the one given to SetTarget.
class PinJoint : public Joint {
public:
    PinJoint() : Joint(Kind::Pin) {}
    void SetTarget(const glm::vec3& worldPoint);
    void ClearTarget();  // back to the anchor's position at build time
    bool hasTarget() const { return targetSet; }
    glm::vec3 target() const { return targetPoint; }

private:
    friend class PhysicsWorld;
    glm::vec3 targetPoint{0.0f};
    bool targetSet = false;
};

}  // namespace engine
