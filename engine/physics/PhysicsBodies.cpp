// PhysicsWorld's rigid bodies: a body built around the compound of its colliders, its mass, drag,
// gravity and constraints kept in step with the component, and the two halves of the step around
// Bullet's (the queued forces going in, the poses coming back out).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMinMass = 1e-4f;

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---- building -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::RemoveBody(BodyRec& b) {
    for (auto& j : joints) {
        if (b.body && (j->bodyA == b.body.get() || j->bodyB == b.body.get())) RemoveJointConstraint(*j);
    }
    detaching.assign(b.children.begin(), b.children.end());  // Detach takes each out of b.children
    for (ColliderRec* child : detaching) Detach(*child);
    if (b.inWorld) {
        world->removeRigidBody(b.body.get());
        Unlist(*b.body);
    }
    b.inWorld = false;
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    const btTransform objectPose = PoseOf(t);
    const btTransform toObject = objectPose.inverse();

    std::vector<btTransform>& locals = childPoses;
    locals.clear();
    glm::vec3 sum{0.0f};
    for (ColliderRec* child : b.children) {
        const Collider& c = *child->collider;
        const Transform& ct = c.transform();
        const btTransform childPose(ToBt(ct.rotation()), ToBt(ct.TransformPoint(c.center)));
        locals.push_back(toObject * childPose);
        sum += ToGlm(locals.back().getOrigin());
    }
    b.comOffset = b.children.empty() ? glm::vec3(0.0f) : sum / float(b.children.size());

    if (b.inWorld) {
        world->removeRigidBody(b.body.get());
        Unlist(*b.body);
        b.inWorld = false;
    }
    auto compound = std::make_unique<btCompoundShape>(false, int(b.children.size()));
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        btTransform local = locals[i];
        local.setOrigin(local.getOrigin() - ToBt(b.comOffset));
        compound->addChildShape(local, b.children[i]->shape.get());
    }
    btCollisionShape* shape = compound.get();
    if (b.children.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    }

    const btTransform bodyPose = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(b.comOffset));
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
        info.m_startWorldTransform = bodyPose;
        info.m_friction = 0.6f;
        info.m_rollingFriction = 0.0f;
        info.m_restitution = 0.0f;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kOwnerBody);
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setLinearVelocity(ToBt(rb.storedVelocity));
        b.body->setAngularVelocity(ToBt(rb.storedAngularVelocity));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setCenterOfMassTransform(bodyPose);
    }
    b.compound = std::move(compound);
    int flags = b.body->getCollisionFlags();
    if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    // Smallest extent of the shape: continuous collision keeps a fast ball from tunnelling.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    const float smallest = b.children.empty() ? 0.0f : std::min({extent.x(), extent.y(), extent.z()});
    b.body->setCcdMotionThreshold(smallest * 0.5f);
    b.body->setCcdSweptSphereRadius(smallest * 0.4f);

    // Mass and inertia depend on the shape. builtKinematic stays: a switch between driven and simulated
    // made with the same change (a ragdoll's colliders coming on) must still be seen as one.
    b.builtMass = -1.0f;
    b.shapeDirty = false;
    b.written = true;
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
    for (auto& j : joints) {
        if (j->bodyA == b.body.get() || j->bodyB == b.body.get()) RemoveJointConstraint(*j);
    }
}

void PhysicsWorld::Impl::UpdateBodyProperties(BodyRec& b, const glm::vec3& gravity) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const float mass = std::max(rb.mass, kMinMass);
    const int kinematic = rb.isKinematic ? 1 : 0;
    if (kinematic != b.builtKinematic || b.builtMass < 0.0f || (!kinematic && mass != b.builtMass)) {
        if (b.inWorld) {
            world->removeRigidBody(&body);
            Unlist(body);
        }
        b.inWorld = false;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.children.size() == 1) b.children[0]->shape->calculateLocalInertia(mass, inertia);
            else if (!b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
            else inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
            body.setMassProps(mass, inertia);
        }
        body.setCollisionFlags(flags | (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
        if (kinematic != b.builtKinematic && b.builtKinematic != -1) {
            // A body switching between driven and simulated starts from rest, not with a stale velocity,
            // unless game code gave it one since the last step (a throw right after letting go).
            body.setLinearVelocity(rb.velocitySet ? ToBt(rb.storedVelocity) : btVector3(0, 0, 0));
            body.setAngularVelocity(rb.angularVelocitySet ? ToBt(rb.storedAngularVelocity) : btVector3(0, 0, 0));
            const btTransform pose = body.getWorldTransform();
            body.setCenterOfMassTransform(pose);
        }
        body.updateInertiaTensor();
        b.builtKinematic = kinematic;
        b.builtMass = mass;
        b.builtConstraints = ~0u;
        b.builtGravity = -1;
        jointsDirty = true;
    }
    const int useGravity = rb.useGravity ? 1 : 0;
    if (useGravity != b.builtGravity || gravity != b.builtGravityVector) {
        body.setGravity(useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        b.builtGravity = useGravity;
        b.builtGravityVector = gravity;
    }
    if (rb.drag != b.builtDrag || rb.angularDrag != b.builtAngularDrag) {
        // Drag d slows the body as exp(-d t), whatever the step length.
        body.setDamping(1.0f - std::exp(-std::max(rb.drag, 0.0f)), 1.0f - std::exp(-std::max(rb.angularDrag, 0.0f)));
        b.builtDrag = rb.drag;
        b.builtAngularDrag = rb.angularDrag;
    }
    const unsigned constraints = unsigned(rb.constraints);
    if (constraints != b.builtConstraints) {
        auto free = [constraints](RigidbodyConstraints f) { return (constraints & unsigned(f)) ? 0.0f : 1.0f; };
        body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                       free(RigidbodyConstraints::FreezePositionY),
                                       free(RigidbodyConstraints::FreezePositionZ)));
        body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                        free(RigidbodyConstraints::FreezeRotationY),
                                        free(RigidbodyConstraints::FreezeRotationZ)));
        b.builtConstraints = constraints;
    }
    if (!b.inWorld) {
        const int group = kinematic ? kKinematic : kDynamic;
        world->addRigidBody(&body, group, b.children.empty() ? 0 : MaskOf(group));
        MarkStale(body);
        b.inWorld = true;
        jointsDirty = true;
    }
}

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyQueuedForces(float step) {
    for (auto& b : bodies) {
        if (!b->body) continue;  // not built yet: its forces wait for it
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *b->body;
        if (!rb.isKinematic) {
            const float m = std::max(rb.mass, kMinMass);
            const btVector3 linearFactor = body.getLinearFactor();
            const btVector3 angularFactor = body.getAngularFactor();
            const glm::vec3 dv = (rb.pendingForce / m + rb.pendingAcceleration) * step + rb.pendingImpulse / m +
                                 rb.pendingVelocityChange;
            const btVector3 v = (body.getLinearVelocity() + ToBt(dv)) * linearFactor;
            body.setLinearVelocity(v);
            const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
            const btVector3 dw = invInertia * ToBt(rb.pendingTorque * step + rb.pendingAngularImpulse) +
                                 ToBt(rb.pendingAngularAcceleration * step + rb.pendingAngularVelocityChange);
            body.setAngularVelocity((body.getAngularVelocity() + dw) * angularFactor);
        }
        rb.pendingForce = rb.pendingAcceleration = rb.pendingImpulse = rb.pendingVelocityChange = glm::vec3(0.0f);
        rb.pendingTorque = rb.pendingAngularAcceleration = rb.pendingAngularImpulse = rb.pendingAngularVelocityChange =
            glm::vec3(0.0f);
        b->preStepVelocity = ToGlm(body.getLinearVelocity());
        rb.velocitySet = rb.angularVelocitySet = false;
    }
}

bool PhysicsWorld::Impl::AnySimulated() const {
    return std::any_of(bodies.begin(), bodies.end(),
                       [](const auto& b) { return b->body && !b->rigidbody->isKinematic; });
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents first, so that each object's world pose is final before its children's are set:
    // a simulated bone moves the bones below it, which then take their own pose.
    if (!simulatedInStep) return;
    std::vector<BodyRec*>& order = writeOrder;
    order.clear();
    for (auto& b : bodies) {
        if (!b->body) continue;
        b->depth = Depth(b->rigidbody->transform());
        order.push_back(b.get());
    }
    // Insertion sort, stable and without the buffer std::stable_sort would allocate; the order is
    // nearly the same every step.
    for (std::size_t i = 1; i < order.size(); ++i) {
        BodyRec* x = order[i];
        std::size_t j = i;
        for (; j > 0 && order[j - 1]->depth > x->depth; --j) order[j] = order[j - 1];
        order[j] = x;
    }
    for (BodyRec* b : order) {
        Transform& t = b->rigidbody->transform();
        if (b->rigidbody->isKinematic) {
            // A kinematic bone below a simulated one (a pinned hand) keeps its place: only game code moves it.
            if (t.rotation() != b->syncedRotation) t.SetRotation(b->syncedRotation);
            if (t.position() != b->syncedPosition) t.SetPosition(b->syncedPosition);
        } else {
            const btTransform& pose = b->body->getWorldTransform();
            const glm::quat r = ToGlm(pose.getRotation());
            t.SetRotation(r);
            t.SetPosition(ToGlm(pose.getOrigin()) - r * b->comOffset);
        }
        if (!b->written && b->rigidbody->isKinematic) continue;  // not posed in Bullet: nothing written there
        b->written = true;
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
    }
}

}  // namespace engine
