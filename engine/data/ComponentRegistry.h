#pragma once
// What the data files may name: component types (a factory and a field description each), the
// operations button handlers may call, and the kinds of shared asset a field may hold.
//
// There is no self-registration: each engine area has one function that registers its types,
// and whoever loads data (the game's set-up, a test, the data check) owns the registry, calls
// those functions and hands the registry to the loaders:
//
//     // engine/physics/PhysicsComponents.cpp
//     void RegisterPhysicsComponents(ComponentRegistry& registry) {
//         registry.Register<Rigidbody>("Rigidbody", [](Rigidbody& r, FieldVisitor& f) {
//             f.Field("mass", r.mass);
//             f.Field("isKinematic", r.isKinematic);
//         });
//     }
//
//     // a type whose constructor takes what the data must not hold (a folder from the command line)
//     registry.Register<SaveManager>("SaveManager", {}, [&config](GameObject& o) -> SaveManager& {
//         return o.AddComponent<SaveManager>(config.dataFolder);
//     });
//
//     // a button handler: the scene data names "SC_StartScreen" / "OnClickStartGame"
//     registry.RegisterMethod<SC_StartScreen>("OnClickStartGame", &SC_StartScreen::OnClickStartGame);
//
//     // a shared asset kind read from a JSON file through the same field description
//     registry.RegisterDataAsset<Material>("Material", MaterialFields);
//     // or loaded by a function (PNG, WAV...)
//     registry.RegisterAsset<Texture>("Texture", [](AssetLibrary& library, std::string_view path) { ... });
//
// A type is registered under its type name; registering a name twice replaces the first.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/FieldVisitor.h"

namespace engine {

class AssetLibrary;

class ComponentRegistry {
public:
    struct ComponentType {
        std::string name;
        std::type_index type = typeid(void);
        std::function<Component&(GameObject&)> add;
        std::function<void(Component&, FieldVisitor&)> fields;  // never empty
        // The first component of exactly this registered type on an object (or null).
        std::function<Component*(GameObject&)> find;
        // Among the components of scenes built together, lower start orders are created first
        // and so start first (see ObjectBuilder::StartOrder for equals); see SetStartOrder.
        int startOrder = 0;
    };

    enum class ArgumentKind { None, Int, String };
    struct Method {
        ArgumentKind argument = ArgumentKind::None;
        std::function<void(Component&, const MethodArgument&)> call;
    };

    struct AssetKind {
        std::string name;
        std::type_index type = typeid(void);
        // Loads the asset at `path` (relative to the data folder); throws AssetError naming the file.
        std::function<std::shared_ptr<void>(AssetLibrary&, std::string_view path)> load;
        // Data assets only: writes the asset's fields (for the data writer).
        std::function<void(void*, FieldVisitor&)> fields;
    };

    // ---- components
    template <class T>
    void Register(std::string name, std::function<void(T&, FieldVisitor&)> fields = {},
                  std::function<T&(GameObject&)> factory = {});
    const ComponentType* Find(std::string_view name) const;
    // The registered type of a component (its dynamic type), or null.
    const ComponentType* TypeOf(const Component& component) const;
    std::vector<std::string> ComponentNames() const;
    // The start order of a registered type; the game sets it where the order in which
    // subscribers hear an event is written down. Unknown names are ignored.
    void SetStartOrder(std::string_view type, int order);

    // ---- button handlers
    template <class T>
    void RegisterMethod(std::string_view method, void (T::*operation)());
    template <class T>
    void RegisterMethod(std::string_view method, void (T::*operation)(int));
    template <class T>
    void RegisterMethod(std::string_view method, void (T::*operation)(const std::string&));
    template <class T>
    void RegisterMethod(std::string_view method, void (T::*operation)(std::string));
    const Method* FindMethod(std::string_view type, std::string_view method) const;

    // ---- shared assets
    template <class T>
    void RegisterAsset(std::string kind, std::function<std::shared_ptr<T>(AssetLibrary&, std::string_view)> load);
    // An asset read from a JSON file of its fields (a material, a gauge); `make` builds the
    // instance the fields are read into (T's default constructor when empty).
    template <class T>
    void RegisterDataAsset(std::string kind, std::function<void(T&, FieldVisitor&)> fields,
                           std::function<std::shared_ptr<T>()> make = {});
    const AssetKind* FindAsset(std::type_index type) const;

private:
    void Add(ComponentType type);
    template <class T>
    void AddMethod(std::string_view method, ArgumentKind kind, std::function<void(T&, const MethodArgument&)> call);
    void AddAsset(AssetKind kind);
    // Data assets: the loader reads a JSON file through the field reader.
    static std::shared_ptr<void> LoadDataAsset(AssetLibrary& library, std::string_view path,
                                               std::shared_ptr<void> instance,
                                               const std::function<void(void*, FieldVisitor&)>& fields);

    std::vector<ComponentType> types;
    std::unordered_map<std::type_index, std::size_t> typeIndex;
    std::unordered_map<std::string, Method> methods;  // "Type.method"
    std::vector<AssetKind> assets;
};

// ---- templates ----------------------------------------------------------------------------------------

template <class T>
void ComponentRegistry::Register(std::string name, std::function<void(T&, FieldVisitor&)> fields,
                                 std::function<T&(GameObject&)> factory) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType t;
    t.name = std::move(name);
    t.type = typeid(T);
    if (factory) {
        t.add = [factory](GameObject& o) -> Component& { return factory(o); };
    } else {
        if constexpr (std::is_default_constructible_v<T>) {
            t.add = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
        }
    }
    t.fields = [fields](Component& c, FieldVisitor& v) {
        if (fields) fields(static_cast<T&>(c), v);
    };
    t.find = [](GameObject& o) -> Component* {
        for (const auto& c : o.components()) {
            // Named first: typeid of a call's result (the pointer's operator*) makes clang warn.
            const Component& component = *c;
            if (!component.isDestroyed() && typeid(component) == typeid(T)) return c.get();
        }
        return nullptr;
    };
    Add(std::move(t));
}

template <class T>
void ComponentRegistry::AddMethod(std::string_view method, ArgumentKind kind,
                                  std::function<void(T&, const MethodArgument&)> call) {
    auto it = typeIndex.find(typeid(T));
    // Methods are named after the type's registered name, so the type comes first.
    const std::string type = it == typeIndex.end() ? std::string(typeid(T).name()) : types[it->second].name;
    methods[type + "." + std::string(method)] = {
        kind, [call](Component& c, const MethodArgument& a) { call(static_cast<T&>(c), a); }};
}

template <class T>
void ComponentRegistry::RegisterMethod(std::string_view method, void (T::*operation)()) {
    AddMethod<T>(method, ArgumentKind::None, [operation](T& t, const MethodArgument&) { (t.*operation)(); });
}

template <class T>
void ComponentRegistry::RegisterMethod(std::string_view method, void (T::*operation)(int)) {
    AddMethod<T>(method, ArgumentKind::Int,
                 [operation](T& t, const MethodArgument& a) { (t.*operation)(std::get<int>(a)); });
}

template <class T>
void ComponentRegistry::RegisterMethod(std::string_view method, void (T::*operation)(const std::string&)) {
    AddMethod<T>(method, ArgumentKind::String,
                 [operation](T& t, const MethodArgument& a) { (t.*operation)(std::get<std::string>(a)); });
}

template <class T>
void ComponentRegistry::RegisterMethod(std::string_view method, void (T::*operation)(std::string)) {
    AddMethod<T>(method, ArgumentKind::String,
                 [operation](T& t, const MethodArgument& a) { (t.*operation)(std::get<std::string>(a)); });
}

template <class T>
void ComponentRegistry::RegisterAsset(std::string kind,
                                      std::function<std::shared_ptr<T>(AssetLibrary&, std::string_view)> load) {
    AssetKind k;
    k.name = std::move(kind);
    k.type = typeid(T);
    k.load = [load](AssetLibrary& library, std::string_view path) -> std::shared_ptr<void> {
        return std::const_pointer_cast<std::remove_const_t<T>>(load(library, path));
    };
    AddAsset(std::move(k));
}

template <class T>
void ComponentRegistry::RegisterDataAsset(std::string kind, std::function<void(T&, FieldVisitor&)> fields,
                                          std::function<std::shared_ptr<T>()> make) {
    AssetKind k;
    k.name = std::move(kind);
    k.type = typeid(T);
    k.fields = [fields](void* asset, FieldVisitor& v) { fields(*static_cast<T*>(asset), v); };
    k.load = [make, f = k.fields](AssetLibrary& library, std::string_view path) -> std::shared_ptr<void> {
        std::shared_ptr<T> instance = make ? make() : std::make_shared<T>();
        return LoadDataAsset(library, path, instance, f);
    };
    AddAsset(std::move(k));
}

}  // namespace engine
