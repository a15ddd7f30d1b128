// PhysicsWorld: keeping Bullet in step with the components, the fixed step, and the dispatch of
// trigger and collision entry.
//
// Sections: conversions and shapes | Impl set-up | registration | sync (shapes, bodies, poses,
// joints) | the step (forces, Bullet, write-back) | contacts and their dispatch | PhysicsWorld.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// ---- conversions and shapes ---------------------------------------------------------------------

namespace physics_detail {

int MaskOf(int group) {
    switch (group) {
        case kDynamic: return kAll;
        case kStatic: return kDynamic | kBodyTrigger | kQuery;
        case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger | kQuery;
        case kCharacter: return kDynamic | kStaticTrigger | kBodyTrigger | kQuery;
        case kStaticTrigger: return kDynamic | kKinematic | kCharacter | kBodyTrigger | kQuery;
        case kBodyTrigger: return kAll;
        default: return kAll;
    }
}

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace physics_detail

namespace {

// Shapes thinner than this would break Bullet's margins.
constexpr float kMinDimension = 1e-3f;
constexpr float kMinMass = 1e-4f;
// A solid contact counts from this gap on; Bullet keeps points up to 0.02 apart to warm-start them.
constexpr float kContactSlop = 0.005f;

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

ShapeKey MakeKey(const Collider& c) {
    ShapeKey k;
    k.kind = int(c.kind());
    k.trigger = c.isTrigger && c.kind() != Collider::Kind::Character;
    const Transform& t = c.transform();
    const glm::vec3 s = glm::abs(t.lossyScale());
    k.offset = c.center * t.lossyScale();
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            k.dims = glm::max(glm::abs(b.size) * 0.5f * s, glm::vec3(kMinDimension));
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            k.dims = glm::vec3(std::max(std::abs(sp.radius) * std::max({s.x, s.y, s.z}), kMinDimension), 0, 0);
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction, 0, 2);
            const float r = std::max(std::abs(cap.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]), kMinDimension);
            const float h = std::max(std::abs(cap.height) * s[axis], 2.0f * r);
            k.dims = glm::vec3(r, h * 0.5f - r, float(axis));
            break;
        }
        case Collider::Kind::Character: {
            const auto& cc = static_cast<const CharacterController&>(c);
            const float r = std::max(std::abs(cc.radius) * std::max(s.x, s.z), kMinDimension);
            const float h = std::max(std::abs(cc.height) * s.y, 2.0f * r);
            k.dims = glm::vec3(r, h * 0.5f - r, 1.0f);
            break;
        }
    }
    return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    switch (Collider::Kind(k.kind)) {
        case Collider::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(k.dims));
            const float smallest = std::min({k.dims.x, k.dims.y, k.dims.z});
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case Collider::Kind::Sphere: return std::make_unique<btSphereShape>(k.dims.x);
        case Collider::Kind::Capsule:
        case Collider::Kind::Character: {
            const float r = k.dims.x, segment = 2.0f * k.dims.y;
            switch (int(k.dims.z)) {
                case 0: return std::make_unique<btCapsuleShapeX>(r, segment);
                case 2: return std::make_unique<btCapsuleShapeZ>(r, segment);
                default: return std::make_unique<btCapsuleShape>(r, segment);
            }
        }
    }
    return std::make_unique<btSphereShape>(kMinDimension);
}

// The pose of a standalone collider's Bullet object. Controllers stay upright.
btTransform StandalonePose(const Collider& c, const ShapeKey& k) {
    const Transform& t = c.transform();
    if (c.kind() == Collider::Kind::Character) {
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(ToBt(t.position() + t.rotation() * k.offset));
        return pose;
    }
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

bool FinitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Objects whose colliders never meet: the same object, or a controller or trigger and the objects
// above or below it (a character's own ragdoll bones, the body trigger of an opponent).
bool SameFamily(const GameObject& a, const GameObject& b) {
    return a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

}  // namespace

GameObject* physics_detail::OwnerObject(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider) return &static_cast<ColliderRec*>(o->getUserPointer())->collider->gameObject();
    if (o->getUserIndex() == kOwnerBody) return &static_cast<BodyRec*>(o->getUserPointer())->rigidbody->gameObject();
    return nullptr;
}

namespace {

bool IsControllerOrTrigger(const btCollisionObject* o) {
    if (o->getUserIndex() != kOwnerCollider) return false;
    const auto* rec = static_cast<const ColliderRec*>(o->getUserPointer());
    return rec->key.trigger || rec->collider->kind() == Collider::Kind::Character;
}

struct FamilyFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const GameObject* g0 = OwnerObject(o0);
        const GameObject* g1 = OwnerObject(o1);
        if (!g0 || !g1) return true;
        if (g0 == g1) return false;
        if ((IsControllerOrTrigger(o0) || IsControllerOrTrigger(o1)) && SameFamily(*g0, *g1)) return false;
        return true;
    }
};

}  // namespace

// ---- Impl set-up --------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    filter = std::make_unique<FamilyFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    // A ragdoll is a chain of a dozen joints of unequal masses; Bullet's default ten solver passes
    // let it sag several centimetres at a pin. Twenty keep a hanging body on its hands.
    world->getSolverInfo().m_numIterations = 20;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) {
        if (j->constraint) world->removeConstraint(j->constraint.get());
    }
    for (auto& c : colliders) {
        if (c->object) world->removeCollisionObject(c->object.get());
    }
    for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
    }
}

ColliderRec* PhysicsWorld::Impl::Find(const Collider* c) const {
    auto it = colliderOf.find(c);
    return it == colliderOf.end() ? nullptr : it->second;
}

BodyRec* PhysicsWorld::Impl::Find(const Rigidbody* b) const {
    auto it = bodyOf.find(b);
    return it == bodyOf.end() ? nullptr : it->second;
}

// ---- registration -------------------------------------------------------------------------------

namespace {

void RemoveJointConstraint(btDiscreteDynamicsWorld& world, JointRec& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = nullptr;
    j.dirty = true;
}

void ForgetPairsOf(std::vector<PairKey>& pairs, std::uint64_t serial) {
    std::erase_if(pairs, [serial](const PairKey& k) { return k.first == serial || k.second == serial; });
}

}  // namespace

// Takes a collider out of Bullet (its record stays).
void PhysicsWorld::Impl::Detach(ColliderRec& rec) {
    if (rec.object) {
        world->removeCollisionObject(rec.object.get());
        rec.object.reset();
    }
    if (rec.body) {
        BodyRec& b = *rec.body;
        std::erase(b.children, &rec);
        if (b.compound && rec.shape) b.compound->removeChildShape(rec.shape.get());
        b.shapeDirty = true;
        rec.body = nullptr;
    }
    rec.shape.reset();
    rec.built = false;
}

void PhysicsWorld::Impl::RemoveBody(BodyRec& b) {
    for (auto& j : joints) {
        if (b.body && (j->bodyA == b.body.get() || j->bodyB == b.body.get())) RemoveJointConstraint(*world, *j);
    }
    for (ColliderRec* child : std::vector<ColliderRec*>(b.children)) Detach(*child);
    if (b.inWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Add(Collider& c) {
    c.physics = this;
    impl->alive.insert(&c);
    if (impl->Find(&c)) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->serial = impl->nextSerial++;
    impl->colliderOf[&c] = rec.get();
    impl->colliders.push_back(std::move(rec));
    impl->attachmentsDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    ColliderRec* rec = impl->Find(&c);
    if (!rec) return;
    impl->Detach(*rec);
    ForgetPairsOf(impl->triggerPairs, rec->serial);
    ForgetPairsOf(impl->contactPairs, rec->serial);
    impl->colliderOf.erase(&c);
    std::erase_if(impl->colliders, [rec](const auto& r) { return r.get() == rec; });
}

void PhysicsWorld::Forget(Collider& c) {
    Remove(c);
    impl->alive.erase(&c);
}

void PhysicsWorld::Add(Rigidbody& b) {
    b.physics = this;
    if (impl->Find(&b)) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rigidbody = &b;
    rec->serial = impl->nextSerial++;
    impl->bodyOf[&b] = rec.get();
    impl->bodies.push_back(std::move(rec));
    impl->attachmentsDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    BodyRec* rec = impl->Find(&b);
    if (!rec) return;
    // What the body had built up is kept for a later enable, as a disabled object keeps its velocity.
    if (rec->body) {
        b.storedVelocity = ToGlm(rec->body->getLinearVelocity());
        b.storedAngularVelocity = ToGlm(rec->body->getAngularVelocity());
    }
    impl->RemoveBody(*rec);
    for (auto& c : impl->colliders) {
        if (c->attached == &b) c->attached = nullptr;
    }
    impl->bodyOf.erase(&b);
    std::erase_if(impl->bodies, [rec](const auto& r) { return r.get() == rec; });
    impl->attachmentsDirty = true;
}

void PhysicsWorld::Add(Joint& j) {
    j.physics = this;
    for (auto& r : impl->joints) {
        if (r->joint == &j) return;
    }
    auto rec = std::make_unique<JointRec>();
    rec->joint = &j;
    rec->serial = impl->nextSerial++;
    impl->joints.push_back(std::move(rec));
}

void PhysicsWorld::Remove(Joint& j) {
    for (auto it = impl->joints.begin(); it != impl->joints.end(); ++it) {
        if ((*it)->joint == &j) {
            RemoveJointConstraint(*impl->world, **it);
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
        RemoveJointConstraint(*impl->world, *r);
        r->haveFrames = false;
    }
}

// ---- sync ---------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Build(ColliderRec& rec, const ShapeKey& key) {
    Collider& c = *rec.collider;
    rec.key = key;
    rec.shape = MakeShape(key);
    const bool character = c.kind() == Collider::Kind::Character;
    if (!key.trigger && rec.attached && !character) {
        BodyRec* b = Find(rec.attached);
        if (b) {
            rec.body = b;
            auto pos = std::lower_bound(b->children.begin(), b->children.end(), &rec,
                                        [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
            b->children.insert(pos, &rec);
            b->shapeDirty = true;
            rec.built = true;
            return;
        }
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(rec.shape.get());
    object->setUserPointer(&rec);
    object->setUserIndex(kOwnerCollider);
    int flags = 0;
    if (key.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rec.group = rec.attached ? kBodyTrigger : kStaticTrigger;
    } else if (character) {
        rec.group = kCharacter;
    } else {
        rec.group = kStatic;
    }
    // Controllers and triggers on bodies move: Bullet treats them as kinematic (dynamic bodies bounce
    // off a controller without pushing it). Everything else is static.
    flags |= (character || rec.group == kBodyTrigger) ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                      : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    object->setActivationState(DISABLE_DEACTIVATION);
    object->setWorldTransform(StandalonePose(c, key));
    world->addCollisionObject(object.get(), rec.group, MaskOf(rec.group));
    rec.object = std::move(object);
    rec.built = true;
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    const btTransform objectPose = PoseOf(t);
    const btTransform toObject = objectPose.inverse();

    std::vector<btTransform> locals;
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
        if (j->bodyA == b.body.get() || j->bodyB == b.body.get()) RemoveJointConstraint(*world, *j);
    }
}

void PhysicsWorld::Impl::UpdateBodyProperties(BodyRec& b, const glm::vec3& gravity) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const float mass = std::max(rb.mass, kMinMass);
    const int kinematic = rb.isKinematic ? 1 : 0;
    if (kinematic != b.builtKinematic || b.builtMass < 0.0f || (!kinematic && mass != b.builtMass)) {
        if (b.inWorld) world->removeRigidBody(&body);
        b.inWorld = false;
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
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
        body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                       free(RigidbodyConstraints::FreezePositionZ)));
        body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                        free(RigidbodyConstraints::FreezeRotationZ)));
        b.builtConstraints = constraints;
    }
    if (!b.inWorld) {
        const int group = kinematic ? kKinematic : kDynamic;
        world->addRigidBody(&body, group, MaskOf(group));
        b.inWorld = true;
    }
}

btTransform PhysicsWorld::Impl::ChildPose(const ColliderRec& rec) const {
    if (rec.object) return rec.object->getWorldTransform();
    if (rec.body && rec.body->body) {
        const auto& children = rec.body->children;
        const auto it = std::find(children.begin(), children.end(), &rec);
        if (it != children.end() && rec.body->compound)
            return rec.body->body->getWorldTransform() * rec.body->compound->getChildTransform(int(it - children.begin()));
    }
    return btTransform::getIdentity();
}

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
    const btTransform frame(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z), ToBt(t.TransformPoint(joint.anchor)));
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
                hinge->setLimit(glm::radians(std::min(h.limits.min, h.limits.max)), glm::radians(std::max(h.limits.min, h.limits.max)));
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
                pin = std::make_unique<btPoint2PointConstraint>(*a->body, *bodyB, frameA.getOrigin(), frameB.getOrigin());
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
}

void PhysicsWorld::Impl::Sync(const glm::vec3& gravity) {
    if (attachmentsDirty) {
        for (auto& rec : colliders) {
            Rigidbody* attached = nullptr;
            if (rec->collider->kind() != Collider::Kind::Character) {
                attached = rec->collider->attachedRigidbody();
                if (attached && !Find(attached)) attached = nullptr;
            }
            if (attached != rec->attached) {
                Detach(*rec);
                rec->attached = attached;
            }
        }
        attachmentsDirty = false;
    }
    for (auto& rec : colliders) {
        const ShapeKey key = MakeKey(*rec->collider);
        if (!FinitePose(StandalonePose(*rec->collider, key))) continue;  // built once its transform is sound
        if (!rec->built || !(key == rec->key)) {
            Detach(*rec);
            Build(*rec, key);
        } else if (rec->body && rec->key.offset != key.offset) {
            rec->body->shapeDirty = true;
        }
    }
    for (auto& b : bodies) {
        if (b->shapeDirty || !b->body) {
            if (!FinitePose(PoseOf(b->rigidbody->transform()))) continue;
            RebuildBody(*b);
        }
        UpdateBodyProperties(*b, gravity);
    }
    // Poses of everything the transforms drive. A transform broken by a NaN is not passed on: Bullet's
    // broadphase would not recover from it.
    for (auto& rec : colliders) {
        if (!rec->object) continue;
        const btTransform pose = StandalonePose(*rec->collider, rec->key);
        if (!FinitePose(pose)) continue;
        if (!SamePose(pose, rec->object->getWorldTransform())) rec->object->setWorldTransform(pose);
    }
    for (auto& b : bodies) {
        if (!b->body) continue;
        const Transform& t = b->rigidbody->transform();
        const glm::vec3 p = t.position();
        const glm::quat r = t.rotation();
        if (!FinitePose(btTransform(ToBt(r), ToBt(p)))) continue;
        const bool moved = !b->written || p != b->writtenPosition || r != b->writtenRotation;
        if (b->rigidbody->isKinematic) {
            b->syncedPosition = p;
            b->syncedRotation = r;
            if (moved) {
                b->body->setWorldTransform(btTransform(ToBt(r), ToBt(p)) *
                                           btTransform(btQuaternion::getIdentity(), ToBt(b->comOffset)));
                b->written = true;
                b->writtenPosition = p;
                b->writtenRotation = r;
            }
        } else if (moved) {
            // Game code moved a simulated object by hand: the body jumps there, keeping its velocity.
            b->body->setCenterOfMassTransform(btTransform(ToBt(r), ToBt(p)) *
                                              btTransform(btQuaternion::getIdentity(), ToBt(b->comOffset)));
            b->written = true;
            b->writtenPosition = p;
            b->writtenRotation = r;
        }
    }
    for (auto& j : joints) {
        if (!j->constraint && j->joint->isActiveAndEnabled()) BuildJoint(*j);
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

void PhysicsWorld::Impl::WriteBack() {
    // Parents first, so that each object's world pose is final before its children's are set:
    // a simulated bone moves the bones below it, which then take their own pose.
    bool anyDynamic = false;
    for (auto& b : bodies) anyDynamic = anyDynamic || (b->body && !b->rigidbody->isKinematic);
    if (!anyDynamic) return;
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
        b->written = true;
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
    }
}

// ---- contacts and their dispatch ----------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::RecOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        if (b->children.empty()) return nullptr;
        if (childIndex >= 0 && std::size_t(childIndex) < b->children.size()) return b->children[std::size_t(childIndex)];
        return b->children.front();
    }
    return nullptr;
}

namespace {

bool Moves(const ColliderRec& r) { return r.attached || r.collider->kind() == Collider::Kind::Character; }

bool Simulated(const ColliderRec& r) { return r.attached && !r.attached->isKinematic; }

glm::vec3 VelocityOf(const PhysicsWorld::Impl& impl, const ColliderRec& r) {
    if (r.collider->kind() == Collider::Kind::Character) return static_cast<const CharacterController*>(r.collider)->velocity();
    if (r.attached) {
        if (const BodyRec* b = impl.Find(r.attached)) return b->preStepVelocity;
    }
    return glm::vec3(0.0f);
}

struct PointRecord {
    glm::vec3 onA, onB, normalTowardsA;
    float distance;
};

struct ContactRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::vector<PointRecord> points;
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

// The components told about a collider's contact: those of its object, and those of its body's object.
std::vector<Component*> Receivers(const Collider& c) {
    std::vector<Component*> out;
    for (const auto& comp : c.gameObject().components()) out.push_back(comp.get());
    if (c.kind() != Collider::Kind::Character) {
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
            for (const auto& comp : rb->gameObject().components()) out.push_back(comp.get());
        }
    }
    return out;
}

}  // namespace

void PhysicsWorld::Impl::CollectAndDispatch() {
    // Only contacts that begin this step get a record with their points; on most steps there are none.
    std::map<PairKey, ContactRecord> entering;
    seenTriggers.clear();
    seenContacts.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRec* r0 = RecOf(o0, pt.m_index0);
            ColliderRec* r1 = RecOf(o1, pt.m_index1);
            if (!r0 || !r1 || r0 == r1) continue;
            const bool swap = r1->serial < r0->serial;
            ColliderRec* lo = swap ? r1 : r0;
            ColliderRec* hi = swap ? r0 : r1;
            const PairKey key{lo->serial, hi->serial};
            if (r0->key.trigger || r1->key.trigger) {
                if (pt.getDistance() <= 0.0f && (Moves(*r0) || Moves(*r1)))
                    seenTriggers.push_back({key, lo->collider, hi->collider});
                continue;
            }
            if (!(Simulated(*r0) || Simulated(*r1))) continue;
            if (pt.getDistance() >= kContactSlop && pt.getAppliedImpulse() <= 0.0f) continue;
            seenContacts.push_back(key);
            if (std::binary_search(contactPairs.begin(), contactPairs.end(), key)) continue;  // under way
            ContactRecord& rec = entering[key];
            if (!rec.a) {
                rec.a = lo->collider;
                rec.b = hi->collider;
                rec.velocityA = VelocityOf(*this, *lo);
                rec.velocityB = VelocityOf(*this, *hi);
            }
            // Bullet's normal points from body 1 to body 0.
            const glm::vec3 n = ToGlm(pt.m_normalWorldOnB);
            const glm::vec3 p0 = ToGlm(pt.getPositionWorldOnA());
            const glm::vec3 p1 = ToGlm(pt.getPositionWorldOnB());
            PointRecord point;
            point.distance = pt.getDistance();
            if (!swap) {
                point.onA = p0;
                point.onB = p1;
                point.normalTowardsA = n;
            } else {
                point.onA = p1;
                point.onB = p0;
                point.normalTowardsA = -n;
            }
            rec.points.push_back(point);
            rec.impulseOnA += point.normalTowardsA * pt.getAppliedImpulse();
        }
    }

    // Entries are dispatched in pair order, triggers first.
    auto byKey = [](const TriggerSeen& x, const TriggerSeen& y) { return x.key < y.key; };
    std::sort(seenTriggers.begin(), seenTriggers.end(), byKey);
    seenTriggers.erase(std::unique(seenTriggers.begin(), seenTriggers.end(),
                                   [](const TriggerSeen& x, const TriggerSeen& y) { return x.key == y.key; }),
                       seenTriggers.end());
    std::vector<std::pair<Collider*, Collider*>> triggerEnters;
    for (const TriggerSeen& t : seenTriggers) {
        if (!std::binary_search(triggerPairs.begin(), triggerPairs.end(), t.key)) triggerEnters.emplace_back(t.a, t.b);
    }
    triggerPairs.clear();
    for (const TriggerSeen& t : seenTriggers) triggerPairs.push_back(t.key);
    std::sort(seenContacts.begin(), seenContacts.end());
    seenContacts.erase(std::unique(seenContacts.begin(), seenContacts.end()), seenContacts.end());
    contactPairs.swap(seenContacts);
    std::vector<ContactRecord> contactEnters;
    for (auto& [key, rec] : entering) contactEnters.push_back(std::move(rec));

    auto live = [this](const Collider* c) { return alive.count(c) && !c->IsDestroyed(); };
    auto tellTrigger = [&](Collider& who, Collider& other) {
        for (Component* comp : Receivers(who)) {
            if (!live(&other)) return;
            if (!comp->IsDestroyed()) comp->OnTriggerEnter(other);
        }
    };
    for (auto& [a, b] : triggerEnters) {
        if (!live(a) || !live(b)) continue;
        tellTrigger(*a, *b);
        if (live(a) && live(b)) tellTrigger(*b, *a);
    }
    auto tellCollision = [&](Collider& who, Collider& other, const ContactRecord& rec, bool whoIsA) {
        Collision collision;
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.kind() == Collider::Kind::Character ? nullptr : other.attachedRigidbody();
        for (const PointRecord& p : rec.points) {
            ContactPoint cp;
            cp.point = (p.onA + p.onB) * 0.5f;
            cp.normal = whoIsA ? p.normalTowardsA : -p.normalTowardsA;
            cp.separation = p.distance;
            collision.contacts.push_back(cp);
        }
        collision.impulse = whoIsA ? rec.impulseOnA : -rec.impulseOnA;
        collision.relativeVelocity = whoIsA ? rec.velocityB - rec.velocityA : rec.velocityA - rec.velocityB;
        for (Component* comp : Receivers(who)) {
            if (!live(&other)) return;
            if (!comp->IsDestroyed()) comp->OnCollisionEnter(collision);
        }
    };
    for (const ContactRecord& rec : contactEnters) {
        if (!live(rec.a) || !live(rec.b)) continue;
        tellCollision(*rec.a, *rec.b, rec, true);
        if (live(rec.a) && live(rec.b)) tellCollision(*rec.b, *rec.a, rec, false);
    }
}

// ---- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the system (they should not: the world drops systems last) must not call back.
    for (auto& c : impl->colliders) c->collider->physics = nullptr;
    for (auto& b : impl->bodies) b->rigidbody->physics = nullptr;
    for (auto& j : impl->joints) j->joint->physics = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
    return world.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const glm::vec3& g) { gravityVector = g; }

void PhysicsWorld::SyncTransforms() {
    impl->Sync(gravityVector);
    impl->world->updateAabbs();
}

void PhysicsWorld::FixedStep(World&, float step) {
    if (step <= 0.0f) return;
    impl->Sync(gravityVector);
    impl->ApplyQueuedForces(step);
    impl->world->stepSimulation(step, 0, step);
    ++steps;
    impl->WriteBack();
    impl->CollectAndDispatch();
}

}  // namespace engine
