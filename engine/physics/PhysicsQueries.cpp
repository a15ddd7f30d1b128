// Queries against the physics world between steps: ray casts and the character controller's sweeps.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Longest ray Bullet is asked for; "infinite" rays stop here.
constexpr float kLongestRay = 1.0e5f;
constexpr int kSolidGroups = kDynamic | kStatic | kKinematic | kCharacter;

bool IsTriggerLike(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Is `p` inside the collider's shape (boundary included)? Rays that start inside a collider pass through it.
bool Contains(const ShapeKey& k, const btTransform& pose, const btVector3& p) {
    const glm::vec3 q = ToGlm(pose.invXform(p));
    switch (Collider::Kind(k.kind)) {
        case Collider::Kind::Box:
            return std::abs(q.x) <= k.dims.x && std::abs(q.y) <= k.dims.y && std::abs(q.z) <= k.dims.z;
        case Collider::Kind::Sphere: return glm::dot(q, q) <= k.dims.x * k.dims.x;
        case Collider::Kind::Capsule:
        case Collider::Kind::Character: {
            const int axis = int(k.dims.z);
            glm::vec3 onSegment{0.0f};
            onSegment[axis] = std::clamp(q[axis], -k.dims.y, k.dims.y);
            const glm::vec3 d = q - onSegment;
            return glm::dot(d, d) <= k.dims.x * k.dims.x;
        }
    }
    return false;
}

// Adds the time of one Bullet call to `sum`, when timing is on.
class QueryClock {
public:
    QueryClock(bool on, double& sum) : sum(on ? &sum : nullptr) {
        if (on) started = std::chrono::steady_clock::now();
    }
    ~QueryClock() {
        if (sum) *sum += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    QueryClock(const QueryClock&) = delete;
    QueryClock& operator=(const QueryClock&) = delete;

private:
    double* sum;
    std::chrono::steady_clock::time_point started;
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld::Impl& impl_, const btVector3& from_, int layerMask_)
        : impl(impl_), from(from_), layerMask(layerMask_) {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kSolidGroups;
        // Bullet's default ray against round shapes is an estimate whose normal can be 5 degrees off
        // and whose point sits millimetres inside; the GJK cast lands on the surface.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!btCollisionWorld::RayResultCallback::needsCollision(proxy)) return false;
        return !IsTriggerLike(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = impl.RecOf(r.m_collisionObject, child);
        if (!rec) return m_closestHitFraction;
        const int layer = rec->collider->gameObject().layer;
        if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) return m_closestHitFraction;
        if (Contains(rec->key, impl.ChildPose(*rec), from)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = rec;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    const PhysicsWorld::Impl& impl;
    btVector3 from;
    int layerMask;
    ColliderRec* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

// What a controller's sweeps and overlap tests skip: triggers, and its own object and the objects
// above or below it (its ragdoll, the ball it carries).
bool SkippedByController(const CharacterController& cc, const btCollisionObject* o) {
    if (IsTriggerLike(o)) return true;
    const GameObject* g = OwnerObject(o);
    if (!g) return true;
    const Transform& mine = cc.transform();
    return g->transform().IsChildOf(mine) || mine.IsChildOf(g->transform());
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const CharacterController& cc_, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), cc(cc_), motion(to - from) {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kSolidGroups;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        return !SkippedByController(cc, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we are moving away from (touching it from the start) does not stop the move.
        if (n.dot(motion) >= 0.0f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const CharacterController& cc;
    btVector3 motion;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const CharacterController& cc_, const btCollisionObject* self_) : cc(cc_), self(self_) {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kSolidGroups;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && !SkippedByController(cc, o);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // The normal points from object 1 towards object 0.
        push = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }

    const CharacterController& cc;
    const btCollisionObject* self;
    float deepest = 1e-4f;  // shallower overlaps are left to the skin
    btVector3 push{0, 0, 0};
};

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    SyncForQuery();
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    RayCallback cb(*impl, from, layerMask);
    {
        const QueryClock clock(queryTiming, queryTime);
        impl->world->rayTest(from, to, cb);
    }
    if (!cb.hit) return false;
    hit.collider = cb.hit->collider;
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    const float nl = cb.normal.length();
    hit.normal = nl > 0.0f ? ToGlm(cb.normal / nl) : -dir;
    return true;
}

CollisionFlags PhysicsWorld::MoveCharacter(CharacterController& cc, const glm::vec3& displacement, glm::vec3& moved) {
    moved = glm::vec3(0.0f);
    SyncForQuery();
    ColliderRec* rec = impl->Find(&cc);
    if (!rec || !rec->object) return CollisionFlags::None;
    btCollisionObject& self = *rec->object;
    // The sweeps move the Bullet object; the next sync poses it from the transform again.
    rec->posed = false;
    Transform& t = cc.transform();
    const glm::vec3 offset = t.rotation() * rec->key.offset;
    const glm::vec3 start = t.position();
    glm::vec3 pos = start + offset;
    const float radius = rec->key.dims.x;
    const float halfSegment = rec->key.dims.y;
    btCapsuleShape shape(radius, 2.0f * halfSegment);
    const float skin = std::max(cc.skinWidth, 1e-3f);
    const float floorCos = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 89.0f)));
    btCollisionWorld& world = *impl->world;

    auto place = [&](const glm::vec3& p) {
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(ToBt(p));
        self.setWorldTransform(pose);
        const QueryClock clock(queryTiming, queryTime);
        world.updateSingleAabb(&self);
    };

    // Out of anything it was put into (spawned inside a wall, a box moved onto it).
    for (int i = 0; i < 4; ++i) {
        place(pos);
        PenetrationCallback overlap(cc, &self);
        {
            const QueryClock clock(queryTiming, queryTime);
            world.contactTest(&self, overlap);
        }
        if (overlap.deepest <= 1e-4f) break;
        pos += ToGlm(overlap.push) * overlap.deepest;
    }

    // Sweeps `delta` and returns how far it went; `normal` gets the surface it stopped at, if any.
    auto sweep = [&](const glm::vec3& from, const glm::vec3& delta, float& travelled, glm::vec3& normal) {
        const float len = glm::length(delta);
        travelled = len;
        if (len < 1e-7f) return false;
        const glm::vec3 dir = delta / len;
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(ToBt(from));
        b.setOrigin(ToBt(from + dir * (len + skin)));
        SweepCallback cb(cc, a.getOrigin(), b.getOrigin());
        {
            const QueryClock clock(queryTiming, queryTime);
            world.convexSweepTest(&shape, a, b, cb, 0.0f);
        }
        if (!cb.hasHit()) return false;
        const float hitDistance = cb.m_closestHitFraction * (len + skin);
        if (hitDistance - skin >= len) return false;
        travelled = std::clamp(hitDistance - skin, 0.0f, len);
        normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        return true;
    };

    CollisionFlags flags = CollisionFlags::None;
    auto classify = [&](const glm::vec3& n) {
        if (n.y >= floorCos) flags |= CollisionFlags::Below;
        else if (n.y <= -floorCos) flags |= CollisionFlags::Above;
        else flags |= CollisionFlags::Sides;
    };
    // Moves along `delta`, sliding along what it meets: at most a few bends per move. A vertical move
    // that lands on floor stops there: standing on a ledge's rounded edge must not slide it back off.
    auto slide = [&](glm::vec3 delta, bool stopOnFloor) {
        const glm::vec3 wanted = delta;
        for (int i = 0; i < 4; ++i) {
            const float len = glm::length(delta);
            if (len < 1e-7f) break;
            float travelled = 0.0f;
            glm::vec3 n{0.0f};
            const bool hit = sweep(pos, delta, travelled, n);
            const glm::vec3 dir = delta / len;
            pos += dir * travelled;
            if (!hit) break;
            classify(n);
            if (stopOnFloor && n.y >= floorCos) break;
            glm::vec3 rest = dir * (len - travelled);
            rest -= n * glm::dot(rest, n);
            if (glm::dot(rest, wanted) <= 0.0f) break;  // never turn back against the move
            delta = rest;
        }
    };

    const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
    float lifted = 0.0f;
    if (glm::length(horizontal) > 1e-7f && cc.stepOffset > 0.0f) {
        // Lift by the step height first so that a low ledge is walked onto instead of blocking.
        glm::vec3 n{0.0f};
        sweep(pos, glm::vec3(0.0f, cc.stepOffset, 0.0f), lifted, n);
        pos.y += lifted;
    }
    slide(horizontal, false);
    const float vertical = displacement.y - lifted;
    if (std::abs(vertical) > 1e-7f) slide(glm::vec3(0.0f, vertical, 0.0f), true);

    place(pos);
    t.SetPosition(pos - offset);
    moved = t.position() - start;
    return flags;
}

std::vector<PhysicsDebugShape> PhysicsWorld::DebugShapes() const {
    std::vector<PhysicsDebugShape> out;
    for (const auto& rec : impl->colliders) {
        if (!rec->built || (!rec->object && !(rec->body && rec->body->body))) continue;
        const btTransform pose = impl->ChildPose(*rec);
        PhysicsDebugShape d;
        d.collider = rec->collider;
        d.kind = rec->key.kind;
        d.position = ToGlm(pose.getOrigin());
        d.rotation = ToGlm(pose.getRotation());
        d.dims = rec->key.dims;
        d.trigger = rec->key.trigger;
        d.simulated = rec->attached && !rec->attached->isKinematic && rec->body;
        out.push_back(d);
    }
    return out;
}

}  // namespace engine
