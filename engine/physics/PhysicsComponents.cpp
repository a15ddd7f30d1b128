/*
 * Registers the physics component types by name, each with a function that hands its fields to a
 * FieldVisitor one at a time. Fields common to several types go through two helpers, one for
 * colliders and one for joints, and each type then adds its own. The functions only list fields;
 * limits on the values are applied where bodies and joints are built.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

void ColliderFields(Collider& c, FieldVisitor& f) {
    f.Field("isTrigger", c.isTrigger);
    f.Field("center", c.center);
}

void JointFields(Joint& j, FieldVisitor& f) {
    f.Field("connectedBody", j.connectedBody);
    f.Field("anchor", j.anchor);
    f.Field("enableCollision", j.enableCollision);
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldVisitor& f) {
        ColliderFields(c, f);
        f.Field("size", c.size);
    });
    registry.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldVisitor& f) {
        ColliderFields(c, f);
        f.Field("radius", c.radius);
    });
    registry.Register<CapsuleCollider>("CapsuleCollider", [](CapsuleCollider& c, FieldVisitor& f) {
        ColliderFields(c, f);
        f.Field("radius", c.radius);
        f.Field("height", c.height);
        f.Field("direction", c.direction);
    });
    // A character controller is a Collider too, but it does not go through ColliderFields, so
    // `isTrigger` is not offered for it.
    registry.Register<CharacterController>("CharacterController", [](CharacterController& c, FieldVisitor& f) {
        f.Field("center", c.center);
        f.Field("radius", c.radius);
        f.Field("height", c.height);
        f.Field("stepOffset", c.stepOffset);
        f.Field("skinWidth", c.skinWidth);
        f.Field("slopeLimit", c.slopeLimit);
    });
    registry.Register<Rigidbody>("Rigidbody", [](Rigidbody& r, FieldVisitor& f) {
        // Values are listed as they stand. The step raises a mass below 0.0001 to that minimum and
        // takes negative drag as 0.
        f.Field("mass", r.mass);
        f.Field("isKinematic", r.isKinematic);
        f.Field("useGravity", r.useGravity);
        f.Field("drag", r.drag);
        f.Field("angularDrag", r.angularDrag);
        using C = RigidbodyConstraints;
        // UpdateBodyProperties tests the six single-axis bits, so a combined name takes effect
        // through the axis bits it contains.
        f.Flags("constraints", r.constraints,
                {{"FreezeAll", C::FreezeAll},
                 {"FreezePosition", C::FreezePosition},
                 {"FreezeRotation", C::FreezeRotation},
                 {"FreezePositionX", C::FreezePositionX},
                 {"FreezePositionY", C::FreezePositionY},
                 {"FreezePositionZ", C::FreezePositionZ},
                 {"FreezeRotationX", C::FreezeRotationX},
                 {"FreezeRotationY", C::FreezeRotationY},
                 {"FreezeRotationZ", C::FreezeRotationZ}});
    });
    registry.Register<HingeJoint>("HingeJoint", [](HingeJoint& j, FieldVisitor& f) {
        JointFields(j, f);
        f.Field("axis", j.axis);
        f.Field("useLimits", j.useLimits);
        // BuildJoint puts the two limits in order, so 60 and -30 give the same hinge as -30 and
        // 60. Where max - min is 360 or more, as with the defaults, no limit is set.
        f.Group("limits", [&j](FieldVisitor& g) {
            g.Field("min", j.limits.min);
            g.Field("max", j.limits.max);
        });
    });
    registry.Register<ConeTwistJoint>("ConeTwistJoint", [](ConeTwistJoint& j, FieldVisitor& f) {
        JointFields(j, f);
        f.Field("axis", j.axis);
        f.Field("swingAxis", j.swingAxis);
        // BuildJoint takes a negative span as 0.
        f.Field("swingSpan1", j.swingSpan1);
        f.Field("swingSpan2", j.swingSpan2);
        f.Field("twistSpan", j.twistSpan);
    });
    // The target is not listed, since only SetTarget gives it.
    registry.Register<PinJoint>("PinJoint", [](PinJoint& j, FieldVisitor& f) { JointFields(j, f); });
}

}  // namespace engine
