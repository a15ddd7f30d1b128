#pragma once
// Behaviour attached to a GameObject. The world calls the hooks:
//   Awake      once, when the object is first active (at creation, or a later activation)
//   OnEnable   after Awake and whenever the component becomes active and enabled again
//   Start      once, at the beginning of the first frame after creation in which it is active and enabled
//   FixedUpdate, Update, LateUpdate  each physics step / each frame while active and enabled
//   OnTriggerEnter, OnCollisionEnter  after the physics step that began the contact
//   OnDisable  when it stops being active and enabled
//   OnDestroy  once, when it or its object is destroyed (if Awake ran)
// An exception out of a hook is a fault: the world logs it and switches the component off
// (World::Fault); the frame goes on.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
template <class T>
class Handle;
template <class T>
Handle<T> MakeHandle(T& target);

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
    bool isDestroyed() const { return destroyed; }

    template <class T>
    T* GetComponent() const;

    // Runs `sequence` until it first waits; it then resumes from the world's frame loop and stops
    // with this component (StopAllCoroutines, destruction, or deactivation of the object).
    Coroutine StartCoroutine(Co sequence);
    void StopCoroutine(Coroutine handle);
    void StopAllCoroutines();

    // Subscribes to `event` for as long as this component lives: the subscription ends right
    // after its OnDestroy, so a destroyed component is never called, not even later in a raise
    // that destroyed it. The handler is a callable or a member function of this component's class.
    // A handler that throws is this component's fault, not the raiser's (World::Fault); the raise
    // goes on, and a component switched off for a fault hears nothing until it is enabled again.
    template <class... Args, class H>
    void Listen(Event<Args...>& event, H&& handler);
    template <class C, class... Args>
    void Listen(Event<Args...>& event, void (C::*method)(Args...));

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

    // The hooks the world calls on every component each frame or step, as bits.
    enum Hook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllWalkedHooks = 7 };
    // The walked hooks class T defines itself or inherits from a class between it and Component.
    // A hook T declares where this cannot see it (private) counts as defined.
    template <class T>
    static constexpr std::uint8_t WalkedHooksOf();

private:
    friend class World;
    friend class GameObject;
    template <class T>
    friend Handle<T> MakeHandle(T& target);

    // World::RunHook for code that cannot see the World's definition.
    void RunGuarded(const char* hookName, void (*call)(void*), void* context);

    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed = false;
    bool faulted = false;  // switched off by a fault, until enabled again
    std::vector<Connection> subscriptions;
    // Which of the frame's walked hooks (Hook bits) its class defines: the world walks each hook
    // over only the components that have one. All of them for a component of unknown class.
    std::uint8_t walkedHooks = kAllWalkedHooks;
    std::uint32_t handleSlot = 0xffffffffu;  // HandleTable::kNoSlot until the world registers it
};

template <class T>
constexpr std::uint8_t Component::WalkedHooksOf() {
    using Hook = void (Component::*)();
    std::uint8_t hooks = 0;
    // &T::Update names Component::Update, of type Hook, only when no class from T up defines it.
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; }) hooks |= kFixedUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; }) hooks |= kUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; }) hooks |= kLateUpdateHook;
    return hooks;
}

template <class... Args, class H>
void Component::Listen(Event<Args...>& event, H&& handler) {
    if (destroyed) return;
    subscriptions.push_back(event.Connect([this, call = std::forward<H>(handler)](Args... args) mutable {
        if (faulted) return;
        auto run = [&] { call(args...); };
        RunGuarded(
            "an event handler", [](void* r) { (*static_cast<decltype(run)*>(r))(); }, &run);
    }));
}

template <class C, class... Args>
void Component::Listen(Event<Args...>& event, void (C::*method)(Args...)) {
    static_assert(std::is_base_of_v<Component, C>);
    C* self = static_cast<C*>(this);
    Listen(event, [self, method](Args... args) { (self->*method)(args...); });
}

}  // namespace engine

// Components are always used with their objects; GameObject.h also defines GetComponent above.
#include "engine/core/GameObject.h"
