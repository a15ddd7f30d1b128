#pragma once
// A named node of the world: a transform, a tag, a layer, an active flag and components.
// Objects are owned by their World and created through it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;
template <class T>
class Handle;
template <class T>
Handle<T> MakeHandle(T& target);

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transformData; }
    const Transform& transform() const { return transformData; }
    World& world() const { return *owningWorld; }

    bool activeSelf() const { return active; }
    // Kept up to date by SetActive and SetParent: the frame's walks ask it of every component.
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroyed() const { return destroyed; }

    template <class T, class... A>
    T& AddComponent(A&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its subtree depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // The raw list: unlike the lookups above, it does not filter out components already marked
    // destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }

private:
    friend class World;
    friend class Transform;
    template <class T>
    friend Handle<T> MakeHandle(T& target);
    Component& Attach(std::unique_ptr<Component> component);
    // Called after something changed that may have flipped activeInHierarchy of this subtree.
    void OnHierarchyActiveChanged(bool wasActiveInHierarchy);
    // Works activeInHierarchy out again for this subtree, from the parent's, after a change of
    // this object's flag or parent; before any hook hears of the change.
    void RefreshActiveInTree();

    // The last few GetComponent answers, by the type asked for (null answers too), forgotten
    // whenever a component is added or destroyed. A dynamic_cast that fails compares type names,
    // and the interface asks each widget's object for its Canvas, and more, every frame.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;  // the answer as the T* it was, so that a cast across bases holds
    };
    static constexpr std::size_t kLookups = 4;
    mutable Lookup lookups[kLookups];
    mutable std::size_t nextLookup = 0;
    void ForgetLookups() {
        for (Lookup& l : lookups) l = Lookup{};
    }

    World* owningWorld;
    Transform transformData;
    std::vector<std::unique_ptr<Component>> componentList;
    bool active = true;
    bool activeInTree = true;
    bool destroyed = false;
    bool keepOnLoad = false;
    // MakeHandle gives an empty handle while this equals kNoSlot, so the literal has to match that
    // constant.
    std::uint32_t handleSlot = 0xffffffffu;  // HandleTable::kNoSlot until the world registers it
};

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    component->walkedHooks = Component::WalkedHooksOf<T>();
    return static_cast<T&>(Attach(std::move(component)));
}

template <class T>
T* GameObject::GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : lookups) {
        if (l.type == type) return static_cast<T*>(l.found);
    }
    T* answer = nullptr;
    for (const auto& c : componentList) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) {
            answer = t;
            break;
        }
    }
    lookups[nextLookup] = Lookup{type, static_cast<void*>(answer)};
    nextLookup = (nextLookup + 1) % kLookups;
    return answer;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : componentList) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Tested again at each level of the recursion, so an inactive child cuts off its whole
    // subtree, including descendants whose own flag is set.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transformData.children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    out = GetComponents<T>();
    for (const Transform* child : transformData.children()) {
        auto more = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object, not its parent, and ignores active flags.
    for (const Transform* t = &transformData; t; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace engine
