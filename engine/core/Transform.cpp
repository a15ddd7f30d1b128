/*
 * Keeps the tree of parents and children and converts between local and world space. Local
 * position, rotation and scale are the source; world values are derived from them through the
 * parent chain and cached. World setters therefore translate their argument into the parent's
 * space and pass it to the local setters. Relinking tells the World about the changed structure,
 * invalidates cached values and then refreshes activity, which depends on the new parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

// A transform counts as its own child here, so the cycle check in SetParent also refuses making an
// object its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parentTransform) {
        if (t == &other) return true;
    }
    return false;
}

// Local values stay as they are, so the world pose changes unless the former parent's was the
// identity. Unlike SetParent, this refreshes activity without reporting it through
// OnHierarchyActiveChanged.
void Transform::DetachFromParent() {
    if (!parentTransform) return;
    Transform& former = *parentTransform;
    std::erase(former.childList, this);
    parentTransform = nullptr;
    owner->world().StructureChanged(former);
    owner->world().StructureChanged(*this);
    Invalidate();
    owner->RefreshActiveInTree();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World pose and activity have to be read before relinking; afterwards they would be worked
    // out against the new parent.
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    const bool wasActive = owner->activeInHierarchy();
    // Unlinked by hand: DetachFromParent would mark the subtree and work out its activity for the
    // moment between the two parents, which the lines below do again for the new one.
    if (parentTransform) {
        std::erase(parentTransform->childList, this);
        owner->world().StructureChanged(*parentTransform);
    }
    parentTransform = newParent;
    if (newParent) newParent->childList.push_back(this);
    owner->world().StructureChanged(*this);
    Invalidate();
    owner->RefreshActiveInTree();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        // Scale is divided per axis: a world scale of 6 under a parent of scale 2 becomes a local
        // 3.
        const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(s / ps);
    }
    // Reported last, so whatever reacts to it finds the new parent, pose and activity in place.
    owner->OnHierarchyActiveChanged(wasActive);
}

void Transform::SetAsFirstSibling() {
    if (!parentTransform) return;
    std::vector<Transform*>& siblings = parentTransform->childList;
    const auto at = std::find(siblings.begin(), siblings.end(), this);
    // Moves this one to the front and keeps the others in order: with c moving, a b c d becomes c
    // a b d.
    if (at != siblings.end()) std::rotate(siblings.begin(), at, at + 1);
}

// Takes one name per turn, so "Arm/Hand" looks for Arm among the children, then Hand among Arm's.
// An empty path gives this transform. The first sibling with a matching name is final: if it lacks
// the rest of the path the result is null, even when a later namesake has it.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* c : current->childList) {
            if (c->owner->name == head) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Depth first: a match below the first child wins over a second child that matches directly. This
// transform's own name is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : childList) {
        if (c->owner->name == name) return c;
        if (Transform* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

// Applied to a point, the product scales first, then rotates, then translates.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos);
    m *= glm::mat4_cast(localRot);
    return glm::scale(m, localScl);
}

// Each value is computed as it would be by walking up the parents, in the same order of
// operations, so that kept and fresh values are the same to the last bit.
void Transform::Recompute() const {
    if (parentTransform) {
        const WorldValues& up = parentTransform->Cached();
        cache.matrix = up.matrix * localMatrix();
        cache.position = glm::vec3(up.matrix * glm::vec4(localPos, 1.0f));
        cache.rotation = up.rotation * localRot;
        // Scales multiply per axis and ignore rotation, so under a rotated, unevenly scaled parent
        // only the matrix holds the exact shape.
        cache.scale = up.scale * localScl;
    } else {
        cache.matrix = localMatrix();
        cache.position = localPos;
        cache.rotation = localRot;
        cache.scale = localScl;
    }
    worldDirty = false;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // The inverse needs its own flag because Recompute clears worldDirty without touching it;
    // reading a position first would otherwise make an old inverse look current.
    if (worldDirty || inverseDirty) {
        inverse = glm::inverse(Cached().matrix);
        inverseDirty = false;
    }
    return inverse;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    // Undoes the parent's turn: with the parent at 90 degrees about an axis and 120 wanted about
    // the same one, the local turn is 30.
    SetLocalRotation(parentTransform ? glm::normalize(glm::inverse(parentTransform->rotation()) * world)
                                     : glm::normalize(world));
}

glm::vec3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::Euler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return Math::EulerAngles(localRot); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }

void Transform::SetForward(const glm::vec3& direction) { SetRotation(Math::LookRotation(direction)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // The zero w leaves out translation, while rotation and scale still apply; TransformDirection
    // applies rotation alone.
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat q = Math::AngleAxis(degrees, axis);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        SetLocalRotation(glm::normalize(localRot * q));
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = Math::Euler(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(glm::normalize(localRot * q));
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 d = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // was.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Math::LookRotation(d, worldUp));
}

}  // namespace engine
