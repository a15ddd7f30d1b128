/*
 * Works out a node's effective active state by climbing its parents, and tells the owning world of
 * a change only when that state flips; attaching a component is likewise left to the world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), owningWorld(&world), transformData(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transformData; t; t = t->parent()) {
        if (!t->gameObject().active) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (active == value || destroyed) return;
    // Taken before the write: under an inactive parent both readings are false and the world hears
    // nothing.
    const bool was = activeInHierarchy();
    active = value;
    OnHierarchyActiveChanged(was);
}

void GameObject::OnHierarchyActiveChanged(bool wasActiveInHierarchy) {
    const bool now = activeInHierarchy();
    if (now != wasActiveInHierarchy) owningWorld->ActivationChanged(*this, now);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    return owningWorld->Register(*this, std::move(component));
}

}  // namespace engine
