// PhysicsWorld's contacts: after each step, the trigger overlaps and solid contacts Bullet found
// are compared with the last step's, and the components are told of those that begin.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// A solid contact counts from this gap on; Bullet keeps points up to 0.02 apart to warm-start them.
constexpr float kContactSlop = 0.005f;

}  // namespace

// Finds the collider behind one side of a contact point. The user index tells what the user
// pointer holds: a collider's own record, or a body with several colliders. RebuildBody adds the
// child shapes in the order of `children`, so the compound's child index is also an index into
// that list; changing one order alone would report the wrong collider.
ColliderRec* PhysicsWorld::Impl::RecOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        if (b->children.empty()) return nullptr;
        // An index outside the list falls back to the first collider: with three children, 2 gives
        // the last, while -1 or 3 gives the first.
        if (childIndex >= 0 && std::size_t(childIndex) < b->children.size())
            return b->children[std::size_t(childIndex)];
        return b->children.front();
    }
    return nullptr;
}

namespace {

// The test for triggers: a kinematic body is enough, but two colliders that have no body and are
// not characters report no overlap.
bool Moves(const ColliderRec& r) { return r.attached || r.collider->kind() == Collider::Kind::Character; }

// The stricter test for solid contacts: a kinematic body touching a collider without a body brings
// no OnCollisionEnter.
bool Simulated(const ColliderRec& r) { return r.attached && !r.attached->isKinematic; }

// For a body this is the velocity ApplyQueuedForces saved before the step. The body's current
// velocity would already include the solver's response to the contact.
glm::vec3 VelocityOf(const PhysicsWorld::Impl& impl, const ColliderRec& r) {
    if (r.collider->kind() == Collider::Kind::Character)
        return static_cast<const CharacterController*>(r.collider)->velocity();
    if (r.attached) {
        if (const BodyRec* b = impl.Find(r.attached)) return b->preStepVelocity;
    }
    return glm::vec3(0.0f);
}

// The components told about a collider's contact, into `out`: those of its object, and those of
// its body's object.
void Receivers(const Collider& c, std::vector<Component*>& out) {
    out.clear();
    for (const auto& comp : c.gameObject().components()) out.push_back(comp.get());
    if (c.kind() != Collider::Kind::Character) {
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
            for (const auto& comp : rb->gameObject().components()) out.push_back(comp.get());
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::CollectAndDispatch() {
    // Only contacts that begin this step get their points recorded; on most steps there are none.
    // Every list here is a member kept with its capacity, so that the contacts of a step allocate
    // nothing once earlier steps have sized them.
    enteringPoints.clear();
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
            // Bullet's normal points from body 1 to body 0.
            const glm::vec3 n = ToGlm(pt.m_normalWorldOnB);
            const glm::vec3 p0 = ToGlm(pt.getPositionWorldOnA());
            const glm::vec3 p1 = ToGlm(pt.getPositionWorldOnB());
            EnteringPoint point;
            point.key = key;
            point.order = static_cast<std::uint32_t>(enteringPoints.size());
            point.lo = lo;
            point.hi = hi;
            point.distance = pt.getDistance();
            point.impulse = pt.getAppliedImpulse();
            point.onA = swap ? p1 : p0;
            point.onB = swap ? p0 : p1;
            point.normalTowardsA = swap ? -n : n;
            enteringPoints.push_back(point);
        }
    }

    // Entries are dispatched in pair order, triggers first.
    auto byKey = [](const TriggerSeen& x, const TriggerSeen& y) { return x.key < y.key; };
    std::sort(seenTriggers.begin(), seenTriggers.end(), byKey);
    seenTriggers.erase(std::unique(seenTriggers.begin(), seenTriggers.end(),
                                   [](const TriggerSeen& x, const TriggerSeen& y) { return x.key == y.key; }),
                       seenTriggers.end());
    triggerEnters.clear();
    for (const TriggerSeen& t : seenTriggers) {
        if (!std::binary_search(triggerPairs.begin(), triggerPairs.end(), t.key)) triggerEnters.emplace_back(t.a, t.b);
    }
    triggerPairs.clear();
    for (const TriggerSeen& t : seenTriggers) triggerPairs.push_back(t.key);
    std::sort(seenContacts.begin(), seenContacts.end());
    seenContacts.erase(std::unique(seenContacts.begin(), seenContacts.end()), seenContacts.end());
    contactPairs.swap(seenContacts);
    // The points of one pair side by side, in the order Bullet listed them.
    std::sort(enteringPoints.begin(), enteringPoints.end(), [](const EnteringPoint& x, const EnteringPoint& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    contactEnters.clear();
    for (std::size_t i = 0; i < enteringPoints.size(); ++i) {
        const EnteringPoint& p = enteringPoints[i];
        if (i == 0 || enteringPoints[i - 1].key != p.key) {
            ContactEnter rec;
            rec.a = p.lo->collider;
            rec.b = p.hi->collider;
            rec.firstPoint = i;
            rec.velocityA = VelocityOf(*this, *p.lo);
            rec.velocityB = VelocityOf(*this, *p.hi);
            contactEnters.push_back(rec);
        }
        ContactEnter& rec = contactEnters.back();
        ++rec.pointCount;
        rec.impulseOnA += p.normalTowardsA * p.impulse;
    }

    // Each callback goes through RunHook: a handler that throws switches only its own component
    // off, and the other contacts of this step are still delivered.
    auto live = [this](const Collider* c) { return IsAlive(c) && !c->isDestroyed(); };
    auto tellTrigger = [&](Collider& who, Collider& other) {
        Receivers(who, receivers);
        for (Component* comp : receivers) {
            if (!live(&other)) return;
            if (!comp->isDestroyed()) {
                comp->world().RunHook(*comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(other); });
            }
        }
    };
    for (auto& [a, b] : triggerEnters) {
        if (!live(a) || !live(b)) continue;
        tellTrigger(*a, *b);
        if (live(a) && live(b)) tellTrigger(*b, *a);
    }
    auto tellCollision = [&](Collider& who, Collider& other, const ContactEnter& rec, bool whoIsA) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.kind() == Collider::Kind::Character ? nullptr : other.attachedRigidbody();
        collision.contacts.clear();
        for (std::size_t i = rec.firstPoint; i < rec.firstPoint + rec.pointCount; ++i) {
            const EnteringPoint& p = enteringPoints[i];
            ContactPoint cp;
            cp.point = (p.onA + p.onB) * 0.5f;
            cp.normal = whoIsA ? p.normalTowardsA : -p.normalTowardsA;
            cp.separation = p.distance;
            collision.contacts.push_back(cp);
        }
        collision.impulse = whoIsA ? rec.impulseOnA : -rec.impulseOnA;
        collision.relativeVelocity = whoIsA ? rec.velocityB - rec.velocityA : rec.velocityA - rec.velocityB;
        Receivers(who, receivers);
        for (Component* comp : receivers) {
            if (!live(&other)) return;
            if (!comp->isDestroyed()) {
                comp->world().RunHook(*comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(collision); });
            }
        }
    };
    for (const ContactEnter& rec : contactEnters) {
        if (!live(rec.a) || !live(rec.b)) continue;
        tellCollision(*rec.a, *rec.b, rec, true);
        if (live(rec.a) && live(rec.b)) tellCollision(*rec.b, *rec.a, rec, false);
    }
}

}  // namespace engine
