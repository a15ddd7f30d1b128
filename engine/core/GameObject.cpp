/*
 * Works out whether objects are active under their parents and reports changes to the World, with
 * stored activity settled for the whole subtree before ActivationChanged is called.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), owningWorld(&world), transformData(*this) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInTree() {
    const Transform* parent = transformData.parent();
    // The parent's stored result already covers its own ancestors, so one level up is enough; this
    // needs parents refreshed before children.
    const bool now = active && (!parent || parent->gameObject().activeInTree);
    if (now == activeInTree) return;  // the subtree below already agrees with it
    activeInTree = now;
    owningWorld->StructureChanged(transformData);
    if (now) owningWorld->MayStart();
    for (Transform* child : transformData.children()) child->gameObject().RefreshActiveInTree();
}

void GameObject::SetActive(bool value) {
    if (active == value || destroyed) return;
    // Under an inactive parent this is false before and after, so only the object's own flag
    // changes and no activation is reported.
    const bool was = activeInHierarchy();
    active = value;
    RefreshActiveInTree();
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
