#pragma once
// The fields of a component (or of a data asset, or of a plain record inside one) as the data
// files name them. A type describes its fields once, with one call per field:
//
//     void CoinFields(Coin& c, engine::FieldVisitor& f) {
//         f.Field("value", c.value);            // int
//         f.Field("spin", c.spinSpeed);         // float
//         f.Colour("glow", c.glowColour);       // glm::vec4 read as a colour
//         f.Field("ease", c.popEase);           // engine::Ease, by name ("OutBack")
//         f.Field("target", c.ball);            // engine::Handle<Ball> (or Ball*): a path in the tree
//         f.Field("material", c.material);      // std::shared_ptr<Material>: shared by path
//         f.Field("levels", c.levelTemplates);  // std::vector<engine::TemplateRef>
//     }
//
// and every visitor uses that description: the reader fills the fields from JSON (and names the
// field in each error), the writer turns them back into JSON, the copier copies a live object.
// A field the data leaves out keeps the value the constructor gave it.
//
// Kinds and their data:
//   bool, int, float, string       true, 3, 0.5, "text"
//   vec2/vec3/vec4                 [x, y], [x, y, z], [x, y, z, w]
//   colour (Colour)                [r, g, b] or [r, g, b, a], 0..1
//   quaternion                     Euler angles in degrees [x, y, z], applied z, then x, then y
//   AnimationCurve                 [[time, value], ...] or [{"time", "value", "in", "out"}, ...]
//   Ease                           the enumerator's name: "Linear", "OutQuad", ...
//   LayerMask                      an integer bit mask, or a list of layer numbers
//   enumerations (Enum)            a name from the list the type gives
//   bit flags (Flags)              a list of names: ["FreezeRotation", "FreezePositionY"]
//   lists                          [ ...elements... ]
//   object and component references  a path of object names ("Hips/Spine"; "" is the root of the
//                                  template, in a scene the first name is a root object), or null
//   templates (TemplateRef)        a registered recipe name or a template file ("templates/coin.json")
//   shared assets (shared_ptr<T>)  a path under data/, loaded once per path and shared
//   button handlers (MethodCall)   {"target": path, "component": type, "method": name, "arg": 3 | "s"}
//   records (Group, or a type with an ADL `VisitFields(FieldVisitor&, T&)`)  {"field": ..., ...}
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class FieldVisitor;

// Bit (1 << layer) per layer, as the physics queries take it.
struct LayerMask {
    int value = ~0;
    bool operator==(const LayerMask&) const = default;
};

// A template by name: a code recipe registered on the world or a template file. Instantiate it
// with World::Instantiate(ref.name, ...); the reader has checked that it exists.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// The argument of a button handler: none, an int or a string.
using MethodArgument = std::variant<std::monostate, int, std::string>;

// One handler bound by name from the data: an operation of a component on a target object. The
// reader resolves it after the whole tree is built; Invoke does nothing when the target is gone
// or was never set.
struct MethodCall {
    Handle<GameObject> target;
    std::string component;  // registered type name
    std::string method;     // registered operation name
    MethodArgument argument;
    // Set by the reader from the registry: finds the component on the target and calls it.
    std::function<void(GameObject&, const MethodArgument&)> invoke;

    void Invoke() const {
        if (GameObject* o = target.Get(); o && invoke) invoke(*o, argument);
    }
};

// ---- the type-erased places the visitor reaches through ----------------------------------------

// A reference to an object, or to a component of one type found on that object.
class ReferenceSlot {
public:
    virtual ~ReferenceSlot() = default;
    // The object referred to (the component's object), or null.
    virtual GameObject* Object() const = 0;
    // False when the object carries no component of the slot's type; null clears the reference.
    virtual bool Set(GameObject* object) = 0;
    // The component type the slot holds, or GameObject for a plain object reference.
    virtual std::type_index Type() const = 0;
};

// A shared asset held by shared_ptr<T>.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual std::type_index Type() const = 0;
    virtual std::shared_ptr<const void> Get() const = 0;
    virtual void Set(std::shared_ptr<void> asset) = 0;
};

class ListSlot {
public:
    virtual ~ListSlot() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    // Visits element `index` as the field named "" (the value itself).
    virtual void VisitElement(FieldVisitor& visitor, std::size_t index) = 0;
};

// ---- the visitor ------------------------------------------------------------------------------------

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // The name "" stands for the value being visited itself (a list's element).
    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, glm::vec2& value) = 0;
    virtual void Field(std::string_view name, glm::vec3& value) = 0;
    virtual void Field(std::string_view name, glm::vec4& value) = 0;
    virtual void Field(std::string_view name, glm::quat& value) = 0;
    virtual void Field(std::string_view name, AnimationCurve& value) = 0;
    virtual void Field(std::string_view name, LayerMask& value) = 0;
    virtual void Field(std::string_view name, TemplateRef& value) = 0;
    virtual void Field(std::string_view name, MethodCall& value) = 0;
    virtual void Colour(std::string_view name, glm::vec4& value) = 0;
    // `value` indexes `names`; the data holds the name.
    virtual void Choice(std::string_view name, int& value, std::span<const std::string_view> names) = 0;
    virtual void FlagBits(std::string_view name, unsigned& bits,
                          std::span<const std::pair<std::string_view, unsigned>> names) = 0;
    virtual void Reference(std::string_view name, ReferenceSlot& slot) = 0;
    virtual void Asset(std::string_view name, AssetSlot& slot) = 0;
    virtual void List(std::string_view name, ListSlot& slot) = 0;
    // A record under one key: `fields` visits its members.
    virtual void Group(std::string_view name, const std::function<void(FieldVisitor&)>& fields) = 0;

    void Field(std::string_view name, Ease& value);
    // An enumeration whose enumerators are 0, 1, 2... in the order of `names`.
    template <class E>
        requires std::is_enum_v<E>
    void Enum(std::string_view name, E& value, std::initializer_list<std::string_view> names);

    // Handles are what components keep (they know when the target is destroyed); plain
    // pointers are for what lives as long as the holder.
    void Field(std::string_view name, GameObject*& object);
    template <class T>
        requires std::derived_from<T, Component>
    void Field(std::string_view name, T*& component);
    template <class T>
    void Field(std::string_view name, Handle<T>& handle);
    template <class T>
    void Field(std::string_view name, std::shared_ptr<T>& asset);
    template <class T>
    void Field(std::string_view name, std::vector<T>& list);
    // A value reached through a getter and a setter (a clamped volume, a controller whose change
    // restarts the animator): read into a copy, visited, handed back.
    template <class V, class Get, class Set>
    void Property(std::string_view name, Get get, Set set) {
        V value = get();
        Field(name, value);
        set(std::move(value));
    }
    // Bit flags as a list of names; `flags` pairs each name with its bits. The writer names the
    // set bits with the first names that cover them, so put combined names before single bits.
    template <class E>
    void Flags(std::string_view name, E& value, std::initializer_list<std::pair<std::string_view, E>> flags);
    // A list of colours (a plain list of vec4 reads as vectors).
    void Colours(std::string_view name, std::vector<glm::vec4>& list);
    // A record type with an ADL `VisitFields(FieldVisitor&, T&)`.
    template <class T>
        requires requires(FieldVisitor& v, T& t) { VisitFields(v, t); }
    void Field(std::string_view name, T& record) {
        Group(name, [&record](FieldVisitor& v) { VisitFields(v, record); });
    }
};

// The names of Ease's enumerators in declaration order.
std::span<const std::string_view> EaseNames();

// ---- templates ----------------------------------------------------------------------------------------

namespace detail {

template <class T>
class PointerSlot final : public ReferenceSlot {
public:
    explicit PointerSlot(T*& p) : target(p) {}
    GameObject* Object() const override {
        if constexpr (std::is_same_v<T, GameObject>) {
            return target;
        } else {
            return target ? &target->gameObject() : nullptr;
        }
    }
    bool Set(GameObject* object) override {
        if (!object) {
            target = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            target = object;
        } else {
            target = object->GetComponent<T>();
        }
        return target != nullptr;
    }
    std::type_index Type() const override { return typeid(T); }

private:
    T*& target;
};

template <class T>
class HandleSlot final : public ReferenceSlot {
public:
    explicit HandleSlot(Handle<T>& h) : target(h) {}
    GameObject* Object() const override {
        T* t = target.Get();
        if constexpr (std::is_same_v<T, GameObject>) {
            return t;
        } else {
            return t ? &t->gameObject() : nullptr;
        }
    }
    bool Set(GameObject* object) override {
        T* found = nullptr;
        if (object) {
            if constexpr (std::is_same_v<T, GameObject>) {
                found = object;
            } else {
                found = object->GetComponent<T>();
            }
        }
        target = MakeHandle(found);
        return !object || found;
    }
    std::type_index Type() const override { return typeid(T); }

private:
    Handle<T>& target;
};

template <class T>
class SharedSlot final : public AssetSlot {
public:
    explicit SharedSlot(std::shared_ptr<T>& p) : target(p) {}
    std::type_index Type() const override { return typeid(std::remove_const_t<T>); }
    std::shared_ptr<const void> Get() const override { return target; }
    void Set(std::shared_ptr<void> asset) override {
        target = std::static_pointer_cast<std::remove_const_t<T>>(std::move(asset));
    }

private:
    std::shared_ptr<T>& target;
};

template <class T>
class VectorSlot final : public ListSlot {
public:
    explicit VectorSlot(std::vector<T>& v) : list(v) {}
    std::size_t Size() const override { return list.size(); }
    void Resize(std::size_t size) override { list.resize(size); }
    void VisitElement(FieldVisitor& visitor, std::size_t index) override {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = list[index];
            visitor.Field("", b);
            list[index] = b;
        } else {
            visitor.Field("", list[index]);
        }
    }

private:
    std::vector<T>& list;
};

class ColourListSlot final : public ListSlot {
public:
    explicit ColourListSlot(std::vector<glm::vec4>& v) : list(v) {}
    std::size_t Size() const override { return list.size(); }
    void Resize(std::size_t size) override { list.resize(size, glm::vec4(1.0f)); }
    void VisitElement(FieldVisitor& visitor, std::size_t index) override { visitor.Colour("", list[index]); }

private:
    std::vector<glm::vec4>& list;
};

}  // namespace detail

inline void FieldVisitor::Field(std::string_view name, Ease& value) {
    int index = static_cast<int>(value);
    Choice(name, index, EaseNames());
    value = static_cast<Ease>(index);
}

template <class E>
    requires std::is_enum_v<E>
void FieldVisitor::Enum(std::string_view name, E& value, std::initializer_list<std::string_view> names) {
    int index = static_cast<int>(value);
    Choice(name, index, std::span<const std::string_view>(names.begin(), names.size()));
    value = static_cast<E>(index);
}

template <class E>
void FieldVisitor::Flags(std::string_view name, E& value, std::initializer_list<std::pair<std::string_view, E>> flags) {
    std::vector<std::pair<std::string_view, unsigned>> table;
    for (const auto& [n, bits] : flags) table.emplace_back(n, static_cast<unsigned>(bits));
    unsigned bits = static_cast<unsigned>(value);
    FlagBits(name, bits, table);
    value = static_cast<E>(bits);
}

inline void FieldVisitor::Field(std::string_view name, GameObject*& object) {
    detail::PointerSlot<GameObject> slot(object);
    Reference(name, slot);
}

template <class T>
    requires std::derived_from<T, Component>
void FieldVisitor::Field(std::string_view name, T*& component) {
    detail::PointerSlot<T> slot(component);
    Reference(name, slot);
}

template <class T>
void FieldVisitor::Field(std::string_view name, Handle<T>& handle) {
    detail::HandleSlot<T> slot(handle);
    Reference(name, slot);
}

template <class T>
void FieldVisitor::Field(std::string_view name, std::shared_ptr<T>& asset) {
    detail::SharedSlot<T> slot(asset);
    Asset(name, slot);
}

template <class T>
void FieldVisitor::Field(std::string_view name, std::vector<T>& list) {
    detail::VectorSlot<T> slot(list);
    List(name, slot);
}

inline void FieldVisitor::Colours(std::string_view name, std::vector<glm::vec4>& list) {
    detail::ColourListSlot slot(list);
    List(name, slot);
}

}  // namespace engine
