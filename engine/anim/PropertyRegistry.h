#pragma once
// The properties a clip's tracks may key, by name ("<Type>.<field>"), each with the setter that
// writes a sampled value. The world's AnimatorSystem owns one (AnimatorSystem::Of(world).properties())
// holding the engine's own properties; each area that has animatable fields registers them there
// itself, so the animation code knows nothing of widgets:
//
//     registry.Register("CanvasGroup", "alpha", [](CanvasGroup& g, float a) { g.alpha = a; });
//     registry.Register("Image", "color", [](Image& i, glm::vec4 c) { i.color = c; });
//
// The setter's first parameter says what it writes: GameObject& (the object at the track's path),
// Transform& (its transform) or a component type (the first such component of that object); its
// second the kind of value: float, bool, glm::vec3, or glm::vec4 for a colour. A track binds only
// to a property of its own kind.
//
// Built in (RegisterBuiltIns, called by the AnimatorSystem):
//   Transform.localPosition, Transform.localScale   vec3
//   Transform.localEulerAngles                      vec3, degrees, applied z, then x, then y
//   GameObject.active                               bool
//   MeshRenderer.color                              colour, the material's "_Color". A renderer
//       whose material is shared gets its own copy at the first write, so one coin's fade does not
//       fade every coin that shares the material.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

namespace detail {

// What a setter writes and takes, read from its call operator or its function type.
template <class T, class V>
struct SetterSignature {
    using Target = T;
    using Value = std::remove_cvref_t<V>;
};
template <class F>
struct SetterTraits : SetterTraits<decltype(&F::operator())> {};
template <class L, class T, class V>
struct SetterTraits<void (L::*)(T&, V) const> : SetterSignature<T, V> {};
template <class L, class T, class V>
struct SetterTraits<void (L::*)(T&, V)> : SetterSignature<T, V> {};
template <class T, class V>
struct SetterTraits<void (*)(T&, V)> : SetterSignature<T, V> {};

}  // namespace detail

class PropertyRegistry {
public:
    struct Property {
        std::string name;  // "<Type>.<field>"
        PropertyKind kind = PropertyKind::Float;
        // Writes a sampled value (see PropertyTrack::Sample) to the object at a track's path; false
        // when the object has nothing to write to (no component of the type).
        std::function<bool(GameObject&, const glm::vec4&)> write;
    };

    // A track joined to what it writes. The object is held by handle, so a binding whose object
    // was destroyed writes nothing and says so (Lost); a property stays where it is for the
    // registry's lifetime, even when it is registered again.
    struct Binding {
        Handle<GameObject> object;
        const Property* property = nullptr;
        bool Write(const glm::vec4& value) const {
            GameObject* o = object.Get();
            return o && property && property->write(*o, value);
        }
        // Bound once, and the object has been destroyed since.
        bool Lost() const { return object != Handle<GameObject>() && !object; }
    };

    // Registers "<type>.<field>", replacing an earlier registration of that name.
    template <class Setter>
    void Register(std::string_view type, std::string_view field, Setter setter);

    // Null when nothing of that name is registered.
    const Property* Find(std::string_view name) const;
    std::size_t size() const { return properties.size(); }

    // Finds the object at `path` below `root` ("" = root) and the property the track names. On a
    // failure the binding is empty and `problem` says what is missing, for the caller to log.
    Binding Bind(GameObject& root, std::string_view path, std::string_view property, PropertyKind kind,
                 std::string& problem) const;

    void RegisterBuiltIns();

private:
    void Add(std::string name, PropertyKind kind, std::function<bool(GameObject&, const glm::vec4&)> write);

    std::map<std::string, Property, std::less<>> properties;  // node-based: Binding pointers stay valid
};

template <class Setter>
void PropertyRegistry::Register(std::string_view type, std::string_view field, Setter setter) {
    using Traits = detail::SetterTraits<std::decay_t<Setter>>;
    using Target = typename Traits::Target;
    using Value = typename Traits::Value;
    PropertyKind kind;
    if constexpr (std::is_same_v<Value, float>) {
        kind = PropertyKind::Float;
    } else if constexpr (std::is_same_v<Value, bool>) {
        kind = PropertyKind::Bool;
    } else if constexpr (std::is_same_v<Value, glm::vec3>) {
        kind = PropertyKind::Vector3;
    } else {
        static_assert(std::is_same_v<Value, glm::vec4>, "a property is a float, bool, glm::vec3 or glm::vec4");
        kind = PropertyKind::Colour;
    }
    auto write = [setter = std::move(setter)](GameObject& object, const glm::vec4& v) mutable {
        Target* target = nullptr;
        if constexpr (std::is_same_v<Target, GameObject>) {
            target = &object;
        } else if constexpr (std::is_same_v<Target, Transform>) {
            target = &object.transform();
        } else {
            target = object.GetComponent<Target>();
        }
        if (!target) return false;
        if constexpr (std::is_same_v<Value, float>) {
            setter(*target, v.x);
        } else if constexpr (std::is_same_v<Value, bool>) {
            setter(*target, v.x > 0.5f);
        } else if constexpr (std::is_same_v<Value, glm::vec3>) {
            setter(*target, glm::vec3(v));
        } else {
            setter(*target, v);
        }
        return true;
    };
    Add(std::string(type) + "." + std::string(field), kind, std::move(write));
}

}  // namespace engine
