#pragma once
// Behaviour attached to a GameObject. The world calls the hooks:
//   Awake      once, when the object is first active (at creation, or a later activation)
//   OnEnable   after Awake and whenever the component becomes active and enabled again
//   Start      once, at the beginning of the first frame after creation in which it is active and enabled
//   FixedUpdate, Update, LateUpdate  each physics step / each frame while active and enabled
//   OnTriggerEnter, OnCollisionEnter  after the physics step that began the contact
//   OnDisable  when it stops being active and enabled
//   OnDestroy  once, when it or its object is destroyed (if Awake ran)
#include <cstdint>

#include "engine/core/Coroutine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed; }

    template <class T>
    T* GetComponent() const;

    // Runs `sequence` until it first waits; it then resumes from the world's frame loop and stops
    // with this component (StopAllCoroutines, destruction, or deactivation of the object).
    Coroutine StartCoroutine(Co sequence);
    void StopCoroutine(Coroutine handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed = false;
    std::size_t registryIndex = 0;
};

}  // namespace engine

// Components are always used with their objects; GameObject.h also defines GetComponent above.
#include "engine/core/GameObject.h"
