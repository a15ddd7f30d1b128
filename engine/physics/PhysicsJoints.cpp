// PhysicsWorld's joints: a joint's frame taken once in each object's own frame, and the Bullet
// constraint (hinge, cone-twist, pin) built from it whenever both bodies are in the world.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

BodyRec* RecOfBody(btRigidBody* b) { return b ? static_cast<BodyRec*>(b->getUserPointer()) : nullptr; }

}  // namespace

void PhysicsWorld::Impl::RemoveJointConstraint(JointRec& j) {
    if (j.constraint) {
        world->removeConstraint(j.constraint.get());
        if (BodyRec* a = RecOfBody(j.bodyA)) --a->joints;
        if (BodyRec* b = RecOfBody(j.bodyB)) --b->joints;
    }
    j.constraint.reset();
    j.bodyA = j.bodyB = nullptr;
    j.dirty = true;
    jointsDirty = true;
}

// ---- registration -------------------------------------------------------------------------------

void PhysicsWorld::Add(Joint& j) {
    j.physics = this;
    for (auto& r : impl->joints) {
        if (r->joint == &j) return;
    }
    auto rec = std::make_unique<JointRec>();
    rec->joint = &j;
    rec->serial = impl->nextSerial++;
    impl->joints.push_back(std::move(rec));
    impl->jointsDirty = true;
}

void PhysicsWorld::Remove(Joint& j) {
    for (auto it = impl->joints.begin(); it != impl->joints.end(); ++it) {
        if ((*it)->joint == &j) {
            impl->RemoveJointConstraint(**it);
            impl->joints.erase(it);
            return;
        }
    }
}

void PhysicsWorld::CaptureFrames(Joint& j) {
    for (auto& r : impl->joints) {
        if (r->joint == &j && !r->haveFrames) impl->CaptureFrames(*r);
    }
}

void PhysicsWorld::MarkDirty(Joint& j) {
    for (auto& r : impl->joints) {
        if (r->joint != &j) continue;
        impl->RemoveJointConstraint(*r);
        r->haveFrames = false;
    }
}

// ---- building -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::CaptureFrames(JointRec& j) {
    const Joint& joint = *j.joint;
    if (joint.connectedBody && !Find(joint.connectedBody)) return;  // not in the world (yet)
    // The joint frame in world space, taken once: x along the twist axis (cone-twist) or z along
    // the hinge axis, as Bullet's constraints expect. Kept in each object's own frame, so that a
    // body rebuilt later (a collider switched on) is joined again in its first pose, not the current one.
    const Transform& t = joint.transform();
    glm::vec3 mainLocal{1, 0, 0}, secondLocal{0, 1, 0};
    bool mainIsX = true;
    if (joint.kind() == Joint::Kind::Hinge) {
        mainLocal = static_cast<const HingeJoint&>(joint).axis;
        secondLocal = std::abs(mainLocal.y) < 0.9f * glm::length(mainLocal) ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        mainIsX = false;
    } else if (joint.kind() == Joint::Kind::ConeTwist) {
        mainLocal = static_cast<const ConeTwistJoint&>(joint).axis;
        secondLocal = static_cast<const ConeTwistJoint&>(joint).swingAxis;
    }
    glm::vec3 main = t.TransformDirection(mainLocal);
    if (glm::length(main) < 1e-6f) main = t.TransformDirection(glm::vec3(1, 0, 0));
    main = glm::normalize(main);
    glm::vec3 second = t.TransformDirection(secondLocal);
    second -= main * glm::dot(main, second);
    if (glm::length(second) < 1e-4f) {
        second = std::abs(main.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        second -= main * glm::dot(main, second);
    }
    second = glm::normalize(second);
    // Cone-twist: x = twist, z = swing 1. Hinge: z = hinge axis, x = the reference.
    const glm::vec3 x = mainIsX ? main : second;
    const glm::vec3 z = mainIsX ? second : main;
    const glm::vec3 y = glm::cross(z, x);
    const btTransform frame(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z),
                            ToBt(t.TransformPoint(joint.anchor)));
    j.objectFrameA = PoseOf(t).inverse() * frame;
    j.objectFrameB = joint.connectedBody ? PoseOf(joint.connectedBody->transform()).inverse() * frame : frame;
    j.connected = joint.connectedBody;
    j.haveFrames = true;
}

void PhysicsWorld::Impl::BuildJoint(JointRec& j) {
    Joint& joint = *j.joint;
    Rigidbody* own = joint.body();
    BodyRec* a = own ? Find(own) : nullptr;
    if (!a || !a->body || !a->inWorld) return;
    BodyRec* b = joint.connectedBody ? Find(joint.connectedBody) : nullptr;
    if (joint.connectedBody && (!b || !b->body || !b->inWorld || b == a)) return;

    if (!j.haveFrames || j.connected != joint.connectedBody) CaptureFrames(j);
    if (!j.haveFrames) return;
    // The frame is taken as it would be for a constraint (limits count from that pose), but with
    // both sides held there is nothing for Bullet to solve.
    if (a->rigidbody->isKinematic && (!b || b->rigidbody->isKinematic)) return;
    auto toBody = [](const BodyRec& rec, const btTransform& objectFrame) {
        btTransform f = objectFrame;
        f.setOrigin(f.getOrigin() - ToBt(rec.comOffset));
        return f;
    };
    const btTransform frameA = toBody(*a, j.objectFrameA);
    const btTransform frameB = b ? toBody(*b, j.objectFrameB) : j.objectFrameB;  // world frame when unconnected

    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* bodyB = b ? b->body.get() : nullptr;
    // Held to the world: Bullet's one-body hinge and cone-twist would read frame A's axes as world
    // axes (the cone-twist even puts its world pivot at the origin), so the world side is Bullet's
    // fixed body, which sits at the origin unturned, with the world frame taken at build.
    btRigidBody& otherBody = bodyB ? *bodyB : btTypedConstraint::getFixedBody();
    switch (joint.kind()) {
        case Joint::Kind::Hinge: {
            const auto& h = static_cast<const HingeJoint&>(joint);
            auto hinge = std::make_unique<btHingeConstraint>(*a->body, otherBody, frameA, frameB);
            if (h.useLimits && h.limits.max - h.limits.min < 360.0f) {
                hinge->setLimit(glm::radians(std::min(h.limits.min, h.limits.max)),
                                glm::radians(std::max(h.limits.min, h.limits.max)));
            }
            constraint = std::move(hinge);
            break;
        }
        case Joint::Kind::ConeTwist: {
            const auto& c = static_cast<const ConeTwistJoint&>(joint);
            auto cone = std::make_unique<btConeTwistConstraint>(*a->body, otherBody, frameA, frameB);
            cone->setLimit(glm::radians(std::max(c.swingSpan1, 0.0f)), glm::radians(std::max(c.swingSpan2, 0.0f)),
                           glm::radians(std::max(c.twistSpan, 0.0f)));
            constraint = std::move(cone);
            break;
        }
        case Joint::Kind::Pin: {
            const auto& p = static_cast<const PinJoint&>(joint);
            std::unique_ptr<btPoint2PointConstraint> pin;
            if (bodyB) {
                pin = std::make_unique<btPoint2PointConstraint>(*a->body, *bodyB, frameA.getOrigin(),
                                                                frameB.getOrigin());
            } else {
                pin = std::make_unique<btPoint2PointConstraint>(*a->body, frameA.getOrigin());
                pin->setPivotB(p.hasTarget() ? ToBt(p.target()) : frameB.getOrigin());
            }
            constraint = std::move(pin);
            break;
        }
    }
    world->addConstraint(constraint.get(), !joint.enableCollision);
    j.constraint = std::move(constraint);
    j.bodyA = a->body.get();
    j.bodyB = bodyB;
    j.dirty = false;
    ++a->joints;
    if (b) ++b->joints;
}

void PhysicsWorld::Impl::SyncJoints() {
    if (!jointsDirty) return;
    for (auto& j : joints) {
        if (j->constraint) {
            const BodyRec* a = RecOfBody(j->bodyA);
            const BodyRec* b = RecOfBody(j->bodyB);
            // Both sides turned kinematic since it was built: out until one of them is simulated again.
            if (a && a->rigidbody->isKinematic && (!b || b->rigidbody->isKinematic)) RemoveJointConstraint(*j);
            else continue;
        }
        if (j->joint->isActiveAndEnabled()) BuildJoint(*j);
    }
    // Whatever the loop took out or could not build waits for the next change, not the next sync.
    jointsDirty = false;
}

}  // namespace engine
