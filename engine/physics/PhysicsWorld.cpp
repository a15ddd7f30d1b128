// PhysicsWorld: the Bullet world and its set-up, the registration of colliders and bodies, the
// sync that keeps Bullet in step with the components before a step or a query, and the fixed step.
// The parts live beside it: PhysicsShapes.cpp (colliders), PhysicsBodies.cpp (rigid bodies and the
// two halves of the step around Bullet's), PhysicsJoints.cpp, PhysicsContacts.cpp (trigger and
// collision entry) and PhysicsQueries.cpp (ray casts and the character controller's sweeps).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

bool FinitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Objects whose colliders never meet: the same object, or a controller or trigger and the objects
// above or below it (a character's own ragdoll bones, the body trigger of an opponent).
bool SameFamily(const GameObject& a, const GameObject& b) {
    return a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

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

namespace {

constexpr std::less<const Collider*> kByAddress;

auto EntryOf(const std::vector<std::pair<const Collider*, ColliderRec*>>& list, const Collider* c) {
    return std::lower_bound(list.begin(), list.end(), c,
                            [](const auto& entry, const Collider* key) { return kByAddress(entry.first, key); });
}

}  // namespace

ColliderRec* PhysicsWorld::Impl::Find(const Collider* c) const {
    const auto it = EntryOf(colliderOf, c);
    return it != colliderOf.end() && it->first == c ? it->second : nullptr;
}

bool PhysicsWorld::Impl::IsAlive(const Collider* c) const {
    return std::binary_search(alive.begin(), alive.end(), c, kByAddress);
}

BodyRec* PhysicsWorld::Impl::Find(const Rigidbody* b) const {
    auto it = bodyOf.find(b);
    return it == bodyOf.end() ? nullptr : it->second;
}

// ---- registration -------------------------------------------------------------------------------

namespace {

void ForgetPairsOf(std::vector<PairKey>& pairs, std::uint64_t serial) {
    std::erase_if(pairs, [serial](const PairKey& k) { return k.first == serial || k.second == serial; });
}

}  // namespace

void PhysicsWorld::Impl::KeepRoom() {
    const bool roomy = spareColliders.size() + colliders.size() >= roomFor && colliders.capacity() >= roomFor &&
                       staleBoxes.capacity() >= 2 * (roomFor + bodies.size()) && writeOrder.capacity() >= bodies.size();
    if (roomy) return;
    const std::size_t room = roomFor + kRoomStep;
    while (spareColliders.size() + colliders.size() < room) spareColliders.push_back(std::make_unique<ColliderRec>());
    colliders.reserve(room);
    colliderOf.reserve(room);
    alive.reserve(room);
    // Lists made each step or query, at most a few marks per object.
    staleBoxes.reserve(2 * (room + bodies.size()));
    writeOrder.reserve(bodies.size());
    // A step's contacts: a pair or two per collider is far more than a level's court and cast make,
    // so a step that meets new contacts does not grow them in play.
    triggerPairs.reserve(room);
    contactPairs.reserve(room);
    seenTriggers.reserve(room);
    seenContacts.reserve(room);
    enteringPoints.reserve(room);
    triggerEnters.reserve(room);
    contactEnters.reserve(room);
}

void PhysicsWorld::MakeRoom(Collider& c) {
    c.physics = this;
    if (c.roomMade) return;
    c.roomMade = true;
    ++impl->roomFor;
    impl->KeepRoom();
}

void PhysicsWorld::Add(Collider& c) {
    c.physics = this;
    const auto living = std::lower_bound(impl->alive.begin(), impl->alive.end(), &c, kByAddress);
    if (living == impl->alive.end() || *living != &c) impl->alive.insert(living, &c);
    const auto entry = EntryOf(impl->colliderOf, &c);
    if (entry != impl->colliderOf.end() && entry->first == &c) return;
    std::unique_ptr<ColliderRec> rec;
    if (impl->spareColliders.empty()) {
        rec = std::make_unique<ColliderRec>();
    } else {
        rec = std::move(impl->spareColliders.back());
        impl->spareColliders.pop_back();
        *rec = ColliderRec{};
    }
    rec->collider = &c;
    rec->serial = impl->nextSerial++;
    impl->colliderOf.insert(entry, {&c, rec.get()});
    impl->colliders.push_back(std::move(rec));
    impl->attachmentsDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    ColliderRec* rec = impl->Find(&c);
    if (!rec) return;
    impl->Detach(*rec);
    ForgetPairsOf(impl->triggerPairs, rec->serial);
    ForgetPairsOf(impl->contactPairs, rec->serial);
    impl->colliderOf.erase(EntryOf(impl->colliderOf, &c));
    const auto it = std::find_if(impl->colliders.begin(), impl->colliders.end(),
                                 [rec](const auto& r) { return r.get() == rec; });
    impl->spareColliders.push_back(std::move(*it));
    impl->colliders.erase(it);
}

void PhysicsWorld::Forget(Collider& c) {
    Remove(c);
    const auto living = std::lower_bound(impl->alive.begin(), impl->alive.end(), &c, kByAddress);
    if (living != impl->alive.end() && *living == &c) impl->alive.erase(living);
    if (c.roomMade) {
        c.roomMade = false;
        --impl->roomFor;
        // What the world keeps ready shrinks with it, a step behind: a rebuilt level must not add
        // to the last one's.
        if (impl->spareColliders.size() + impl->colliders.size() > impl->roomFor + 2 * Impl::kRoomStep) {
            while (!impl->spareColliders.empty() &&
                   impl->spareColliders.size() + impl->colliders.size() > impl->roomFor + Impl::kRoomStep)
                impl->spareColliders.pop_back();
        }
    }
}

void PhysicsWorld::Add(Rigidbody& b) {
    b.physics = this;
    if (impl->Find(&b)) return;
    auto rec = std::make_unique<BodyRec>();
    rec->children.reserve(4);  // room for its colliders, which may come on in play (a ragdoll's)
    rec->rigidbody = &b;
    rec->serial = impl->nextSerial++;
    impl->bodyOf[&b] = rec.get();
    impl->bodies.push_back(std::move(rec));
    impl->KeepRoom();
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

// ---- sync ---------------------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync(const glm::vec3& gravity, SyncFor purpose) {
    const bool forStep = purpose == SyncFor::Step;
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
        if (rec->built && key == rec->key) continue;
        if (!FinitePose(StandalonePose(*rec->collider, key))) continue;  // built once its transform is sound
        Detach(*rec);
        Build(*rec, key);
    }
    // A query cannot meet a body without shapes (it pairs with nothing): between steps such a body
    // waits for the step's sync, whatever changed on it. The bones of an animated rig are dozens.
    const auto unseenByQueries = [forStep](const BodyRec& b) {
        return !forStep && b.body && !b.shapeDirty && b.children.empty();
    };
    for (auto& b : bodies) {
        if (unseenByQueries(*b)) continue;
        if (b->shapeDirty || !b->body) {
            if (!FinitePose(PoseOf(b->rigidbody->transform()))) continue;
            RebuildBody(*b);
        }
        // Between steps only what changes the shapes a query meets: a body entering the world, or
        // switching between kinematic and simulated (its broadphase group).
        if (forStep || !b->inWorld || int(b->rigidbody->isKinematic) != b->builtKinematic)
            UpdateBodyProperties(*b, gravity);
    }
    // Before the poses: whether a kinematic body is posed depends on its joints.
    SyncJoints();
    // Poses of everything the transforms drive. A transform broken by a NaN is not passed on: Bullet's
    // broadphase would not recover from it.
    for (auto& rec : colliders) {
        if (!rec->object) continue;
        const Transform& t = rec->collider->transform();
        if (rec->posed && rec->posedVersion == t.poseVersion() && rec->posedKey == rec->key) continue;
        const btTransform pose = StandalonePose(*rec->collider, rec->key);
        if (!FinitePose(pose)) continue;
        if (!SamePose(pose, rec->object->getWorldTransform())) {
            rec->object->setWorldTransform(pose);
            MarkStale(*rec->object);
        }
        rec->posed = true;
        rec->posedVersion = t.poseVersion();
        rec->posedKey = rec->key;
    }
    // An inert body's pose is read only to hold it in place when a simulated body above it moves
    // in the step (WriteBack): the animated bones of a rig, dozens, are not looked at otherwise.
    if (forStep) simulatedInStep = AnySimulated();
    const bool anyDynamic = forStep && simulatedInStep;
    for (auto& b : bodies) {
        if (!b->body || unseenByQueries(*b)) continue;
        const Transform& t = b->rigidbody->transform();
        // `written` false: Bullet does not have the pose, which only an inert body may lack.
        const bool inert = b->rigidbody->isKinematic && b->children.empty() && b->joints == 0;
        if (inert && !anyDynamic) {
            b->written = false;
            continue;
        }
        if (b->synced && b->syncedVersion == t.poseVersion() && (inert || b->written)) continue;
        const glm::vec3 p = t.position();
        const glm::quat r = t.rotation();
        if (!FinitePose(btTransform(ToBt(r), ToBt(p)))) continue;
        b->syncedPosition = p;
        b->syncedRotation = r;
        b->synced = true;
        b->syncedVersion = t.poseVersion();
        if (inert) {
            b->written = false;
            continue;
        }
        const bool moved = !b->written || p != b->writtenPosition || r != b->writtenRotation;
        if (!moved) continue;
        const btTransform pose = btTransform(ToBt(r), ToBt(p)) *
                                 btTransform(btQuaternion::getIdentity(), ToBt(b->comOffset));
        // A kinematic body is placed; a simulated one that game code moved by hand jumps there,
        // keeping its velocity.
        if (b->rigidbody->isKinematic) b->body->setWorldTransform(pose);
        else b->body->setCenterOfMassTransform(pose);
        if (b->inWorld) MarkStale(*b->body);
        b->written = true;
        b->writtenPosition = p;
        b->writtenRotation = r;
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

void PhysicsWorld::Impl::UpdateStaleBoxes() {
    if (staleBoxes.empty()) return;
    std::sort(staleBoxes.begin(), staleBoxes.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    staleBoxes.erase(std::unique(staleBoxes.begin(), staleBoxes.end()), staleBoxes.end());
    for (btCollisionObject* o : staleBoxes) world->updateSingleAabb(o);
    staleBoxes.clear();
}

void PhysicsWorld::SyncTransforms() {
    impl->Sync(gravityVector, Impl::SyncFor::Step);
    impl->UpdateStaleBoxes();
}

void PhysicsWorld::SyncForQuery() {
    impl->Sync(gravityVector, Impl::SyncFor::Query);
    impl->UpdateStaleBoxes();
}

void PhysicsWorld::FixedStep(World&, float step) {
    if (step <= 0.0f) return;
    impl->Sync(gravityVector, Impl::SyncFor::Step);
    impl->ApplyQueuedForces(step);
    impl->world->stepSimulation(step, 0, step);
    // The step redid every box before it moved the simulated bodies: theirs are the ones left behind.
    impl->staleBoxes.clear();
    for (auto& b : impl->bodies) {
        if (b->inWorld && !b->body->isStaticOrKinematicObject()) impl->MarkStale(*b->body);
    }
    ++steps;
    impl->WriteBack();
    impl->CollectAndDispatch();
}

struct PhysicsWorld::SavedBodies {
    struct Body {
        btRigidBody* body = nullptr;
        btTransform pose, interpolationPose;
        btVector3 linear, angular, interpolationLinear, interpolationAngular;
    };
    std::vector<Body> bodies;
};

std::shared_ptr<const PhysicsWorld::SavedBodies> PhysicsWorld::SaveBodies() const {
    auto saved = std::make_shared<SavedBodies>();
    for (const auto& b : impl->bodies) {
        if (!b->body) continue;
        const btRigidBody& body = *b->body;
        saved->bodies.push_back({b->body.get(), body.getWorldTransform(), body.getInterpolationWorldTransform(),
                                 body.getLinearVelocity(), body.getAngularVelocity(),
                                 body.getInterpolationLinearVelocity(), body.getInterpolationAngularVelocity()});
    }
    return saved;
}

void PhysicsWorld::RestoreBodies(const SavedBodies& saved) {
    for (const SavedBodies::Body& s : saved.bodies) {
        const bool present = std::any_of(impl->bodies.begin(), impl->bodies.end(),
                                         [&](const auto& b) { return b->body.get() == s.body; });
        if (!present) continue;  // gone since it was saved
        s.body->setWorldTransform(s.pose);
        s.body->setInterpolationWorldTransform(s.interpolationPose);
        s.body->setLinearVelocity(s.linear);
        s.body->setAngularVelocity(s.angular);
        s.body->setInterpolationLinearVelocity(s.interpolationLinear);
        s.body->setInterpolationAngularVelocity(s.interpolationAngular);
        s.body->updateInertiaTensor();
    }
    impl->world->updateAabbs();
    impl->staleBoxes.clear();
}

void PhysicsWorld::StepBulletAlone(float step) {
    if (step > 0.0f) impl->world->stepSimulation(step, 0, step);
}

}  // namespace engine
