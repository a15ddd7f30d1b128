/*
 * Keeps a table of named setters and joins clip tracks to them. Register (in the header) wraps a
 * typed setter into a uniform write function and hands it to Add; Bind later looks the property
 * up, checks its kind and resolves the object, giving a Binding that writes without any further
 * lookup by name. Properties must be registered before the tracks that name them are bound.
 */
#include "engine/anim/PropertyRegistry.h"

#include <sstream>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void PropertyRegistry::Add(std::string name, PropertyKind kind,
                           std::function<bool(GameObject&, const glm::vec4&)> write) {
    // Replaced in place, so bindings made before keep pointing at a live property.
    Property& p = properties[name];
    // Moved only after the lookup above, which needs the name intact as its key.
    p.name = std::move(name);
    p.kind = kind;
    p.write = std::move(write);
}

const PropertyRegistry::Property* PropertyRegistry::Find(std::string_view name) const {
    auto it = properties.find(name);
    return it == properties.end() ? nullptr : &it->second;
}

PropertyRegistry::Binding PropertyRegistry::Bind(GameObject& root, std::string_view path, std::string_view property,
                                                 PropertyKind kind, std::string& problem) const {
    const Property* p = Find(property);
    if (!p) {
        problem = "no property \"" + std::string(property) + "\" is registered";
        return {};
    }
    if (p->kind != kind) {
        // Through a stream: GCC 12 inlines a chain of string appends here into a false -Wrestrict.
        std::ostringstream message;
        message << '"' << property << "\" takes " << KindName(p->kind) << ", the track holds " << KindName(kind);
        problem = message.str();
        return {};
    }
    // An object already marked destroyed counts as missing, so a new binding doesn't start out
    // lost.
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (!t || t->gameObject().isDestroyed()) {
        problem = "no object \"" + std::string(path) + "\" below \"" + root.name + "\"";
        return {};
    }
    // The property pointer leads into the map's node, so the binding must not outlive this
    // registry.
    return {MakeHandle(t->gameObject()), p};
}

void PropertyRegistry::RegisterBuiltIns() {
    Register("Transform", "localPosition", [](Transform& t, glm::vec3 v) { t.SetLocalPosition(v); });
    Register("Transform", "localEulerAngles",
             [](Transform& t, glm::vec3 degrees) { t.SetLocalRotation(Math::Euler(degrees)); });
    Register("Transform", "localScale", [](Transform& t, glm::vec3 v) { t.SetLocalScale(v); });
    Register("GameObject", "active", [](GameObject& o, bool active) { o.SetActive(active); });
    Register("MeshRenderer", "color", [](MeshRenderer& r, glm::vec4 c) {
        // Without a material nothing is coloured, yet the write still returns true, because the
        // wrapper reports only whether the component was found.
        if (!r.material) return;
        // Nobody else holds a material only this renderer holds: it is already the renderer's own.
        if (r.material.use_count() > 1) r.material = r.material->Clone();
        r.material->color = c;
    });
}

}  // namespace engine
