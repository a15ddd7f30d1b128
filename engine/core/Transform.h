#pragma once
// Position, rotation and scale of an object relative to its parent, and the object tree.
// World values are derived on demand and kept: a change of the local values (through the setters)
// or of the parent marks the object and everything below it dirty, and the next world query
// recomputes only what was marked, from the parent's kept values. A frame asks for the same bones'
// and colliders' poses many times (physics, animation, camera, interface) and most objects never move.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    const glm::vec3& localPosition() const { return localPos; }
    void SetLocalPosition(const glm::vec3& value) {
        if (Same(value, localPos)) return;
        localPos = value;
        Invalidate();
    }
    const glm::quat& localRotation() const { return localRot; }
    void SetLocalRotation(const glm::quat& value) {
        if (Same(value, localRot)) return;
        localRot = value;
        Invalidate();
    }
    const glm::vec3& localScale() const { return localScl; }
    void SetLocalScale(const glm::vec3& value) {
        if (Same(value, localScl)) return;
        localScl = value;
        Invalidate();
    }

    Transform* parent() const { return parentTransform; }
    Transform& root();
    const std::vector<Transform*>& children() const { return childList; }
    std::size_t childCount() const { return childList.size(); }
    Transform* GetChild(std::size_t index) const { return index < childList.size() ? childList[index] : nullptr; }
    // Room for this many children, so that parenting up to that many later (a prop placed in the
    // middle of play) does not allocate.
    void ReserveChildren(std::size_t count) { childList.reserve(count); }
    // Keeps the world pose by default, as reparenting a prop should not make it jump.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;
    // Moves the object to the front of its parent's children (laid out and drawn first), the
    // others keeping their order; a root object stays as it is.
    void SetAsFirstSibling();

    // Direct child by name, or a path of names separated by '/'; inactive children included.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree (this object excluded), inactive objects included.
    Transform* FindDeep(std::string_view name) const;

    // Goes up whenever the world pose may have changed since it was last asked for (a change of
    // this object's values or of a parent's): whoever keeps something computed from the pose
    // compares this with the count it saw then.
    std::uint32_t poseVersion() const { return version; }

    // The world's structureChanges() count at the last change of structure in this object's
    // subtree, itself included: a component added or destroyed, an object destroyed, switched on
    // or off, given or taken a child. Whoever keeps something worked out from a subtree (a
    // canvas's layout) compares this with the count it saw then, and is not troubled by changes
    // elsewhere in the world.
    std::uint64_t treeChangedAt() const { return treeStamp; }

    glm::vec3 position() const { return Cached().position; }
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const { return Cached().rotation; }
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const { return Cached().scale; }
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    // Turns the object so that its +z points along `direction` (y stays as upright as possible).
    void SetForward(const glm::vec3& direction);

    glm::mat4 localMatrix() const;
    const glm::mat4& localToWorldMatrix() const { return Cached().matrix; }
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 TransformVector(const glm::vec3& local) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

private:
    friend class World;
    void DetachFromParent();
    // Bit for bit, so that writing back the value already held (a bone the clip leaves where it
    // was) keeps what was computed from it, and a change of sign of a zero is still a change.
    template <class V>
    static bool Same(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    // Marks this object's world values, and those of everything below it, to be computed again.
    // An object already marked has its whole subtree marked (a kept value needs its parent's).
    void Invalidate() {
        if (worldDirty) return;
        worldDirty = inverseDirty = true;
        ++version;
        for (Transform* c : childList) c->Invalidate();
    }
    struct WorldValues {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
    };
    const WorldValues& Cached() const {
        if (worldDirty) Recompute();
        return cache;
    }
    void Recompute() const;

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> childList;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    mutable WorldValues cache;
    mutable glm::mat4 inverse{1.0f};
    std::uint32_t version = 0;
    std::uint64_t treeStamp = 0;
    mutable bool worldDirty = true;
    mutable bool inverseDirty = true;
};

}  // namespace engine
