// PhysicsWorld's shapes: what Bullet object stands for a collider, how it is built from the
// collider's kind, size and scale, and where it sits. Also the conversions every physics source uses.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// ---- conversions --------------------------------------------------------------------------------

namespace physics_detail {

// Bullet's filter passes a pair only if each side's mask accepts the other's group, so any change
// here needs its mirror entry. kStatic and kCharacter leave each other out: walls stop a
// controller through MoveCharacter's sweeps, which run as kQuery.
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
// glm's constructor takes w first, Bullet's takes it last.
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// Scale is left out because a Bullet pose cannot carry it; MakeKey works it into the dimensions.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// The user index says which record type the user pointer holds, so the two must be set together,
// as Build does. An object with another index gives null.
GameObject* OwnerObject(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider)
        return &static_cast<ColliderRec*>(o->getUserPointer())->collider->gameObject();
    if (o->getUserIndex() == kOwnerBody) return &static_cast<BodyRec*>(o->getUserPointer())->rigidbody->gameObject();
    return nullptr;
}

// ---- shapes -------------------------------------------------------------------------------------

namespace {

// Shapes thinner than this would break Bullet's margins.
constexpr float kMinDimension = 1e-3f;

}  // namespace

// Sync makes this key for every collider and rebuilds when it differs from the stored one, so an
// edit to size, scale or trigger flag needs no notification. The meaning of `dims` depends on the
// kind.
ShapeKey MakeKey(const Collider& c) {
    ShapeKey k;
    k.kind = int(c.kind());
    k.trigger = c.isTrigger && c.kind() != Collider::Kind::Character;
    const Transform& t = c.transform();
    const glm::vec3 s = glm::abs(t.lossyScale());
    // Sizes use the absolute scale, but the offset keeps its sign: a centre at x = 1 under scale
    // -2 belongs at -2, on the mirrored side.
    k.offset = c.center * t.lossyScale();
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            // Half extents: size 2 at scale 3 gives 3. A flat box gets the minimum thickness.
            k.dims = glm::max(glm::abs(b.size) * 0.5f * s, glm::vec3(kMinDimension));
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& sp = static_cast<const SphereCollider&>(c);
            // The largest axis scale wins, since the shape must stay round: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            k.dims = glm::vec3(std::max(std::abs(sp.radius) * std::max({s.x, s.y, s.z}), kMinDimension), 0, 0);
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction, 0, 2);
            // The radius scales with the two axes across the capsule; for direction 1 these are z
            // and x.
            const float r = std::max(std::abs(cap.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]),
                                     kMinDimension);
            // Height includes both caps. Radius 0.5 and height 2 leave a half segment of 0.5;
            // height 0.4 is raised to 1, which leaves 0, a plain ball.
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

namespace {

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    switch (Collider::Kind(k.kind)) {
        case Collider::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(k.dims));
            const float smallest = std::min({k.dims.x, k.dims.y, k.dims.z});
            // The margin lies inside the box, so it must stay below the smallest half extent: 0.02
            // gets a margin of 0.01, while 0.5 gets 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case Collider::Kind::Sphere: return std::make_unique<btSphereShape>(k.dims.x);
        case Collider::Kind::Capsule:
        case Collider::Kind::Character: {
            // Bullet's capsule height is the distance between the cap centres, without the caps.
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

}  // namespace

// The pose of a standalone collider's Bullet object. Controllers stay upright.
btTransform StandalonePose(const Collider& c, const ShapeKey& k) {
    const Transform& t = c.transform();
    if (c.kind() == Collider::Kind::Character) {
        btTransform pose;
        pose.setIdentity();
        // The offset turns with the object although the capsule does not. MoveCharacter uses the
        // same sum to get from capsule centre back to transform position.
        pose.setOrigin(ToBt(t.position() + t.rotation() * k.offset));
        return pose;
    }
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

}  // namespace physics_detail

// ---- building and taking out --------------------------------------------------------------------

// Takes a collider out of Bullet (its record stays).
void PhysicsWorld::Impl::Detach(ColliderRec& rec) {
    if (rec.object) {
        world->removeCollisionObject(rec.object.get());
        // The list of stale boxes holds raw pointers that UpdateStaleBoxes follows, so the object
        // must be off it before it is freed.
        Unlist(*rec.object);
        rec.object.reset();
    }
    if (rec.body) {
        BodyRec& b = *rec.body;
        std::erase(b.children, &rec);
        if (b.compound && rec.shape) b.compound->removeChildShape(rec.shape.get());
        if (b.inWorld) MarkStale(*b.body);  // its compound's box shrank
        b.shapeDirty = true;
        rec.body = nullptr;
    }
    // Freed last, because the object and the compound above point to the shape without owning it.
    rec.shape.reset();
    rec.built = false;
    rec.posed = false;
}

// Expects a detached record; Sync calls Detach just before. The collider becomes either a child of
// its body's compound or a Bullet object of its own.
void PhysicsWorld::Impl::Build(ColliderRec& rec, const ShapeKey& key) {
    Collider& c = *rec.collider;
    rec.key = key;
    rec.shape = MakeShape(key);
    const bool character = c.kind() == Collider::Kind::Character;
    // Bullet's no-contact flag applies to a whole object, so a trigger on a body cannot be part of
    // that body's compound.
    if (!key.trigger && rec.attached && !character) {
        BodyRec* b = Find(rec.attached);
        if (b) {
            rec.body = b;
            // Children stay sorted by serial however often they are rebuilt: with 3 and 9 present,
            // 7 goes back between them.
            auto pos = std::lower_bound(
                b->children.begin(), b->children.end(), &rec,
                [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
            b->children.insert(pos, &rec);
            // Sync handles bodies after colliders, so the same pass can rebuild the body with this
            // child.
            b->shapeDirty = true;
            rec.built = true;
            return;
        }
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(rec.shape.get());
    // Records are held by unique_ptr, so this address survives growth of the collider list.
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
    // Bullet skips a pair when both objects are inactive; staying active keeps a sleeping body
    // inside a trigger in contact with it.
    object->setActivationState(DISABLE_DEACTIVATION);
    // The pose must be set before the object is added, as Bullet computes its first box from it.
    object->setWorldTransform(StandalonePose(c, key));
    world->addCollisionObject(object.get(), rec.group, MaskOf(rec.group));
    MarkStale(*object);  // Bullet enters it with the shape's bare box, without the contact margin
    rec.object = std::move(object);
    rec.built = true;
}

btTransform PhysicsWorld::Impl::ChildPose(const ColliderRec& rec) const {
    if (rec.object) return rec.object->getWorldTransform();
    if (rec.body && rec.body->body) {
        const auto& children = rec.body->children;
        // The position in `children` doubles as the compound's child index, so both lists must
        // keep the same order. A collider with no place in Bullet yet gets the identity pose.
        const auto it = std::find(children.begin(), children.end(), &rec);
        if (it != children.end() && rec.body->compound)
            return rec.body->body->getWorldTransform() *
                   rec.body->compound->getChildTransform(int(it - children.begin()));
    }
    return btTransform::getIdentity();
}

}  // namespace engine
