#pragma once
// Position, rotation and scale of an object relative to its parent, and the object tree.
// World values are derived on demand by walking up the parents; the trees of this game are shallow.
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

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    Transform* parent() const { return parentTransform; }
    Transform& root();
    const std::vector<Transform*>& children() const { return childList; }
    std::size_t childCount() const { return childList.size(); }
    Transform* GetChild(std::size_t index) const { return index < childList.size() ? childList[index] : nullptr; }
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

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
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
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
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

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> childList;
};

}  // namespace engine
