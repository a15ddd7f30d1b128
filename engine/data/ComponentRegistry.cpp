/*
 * Holds the tables that turn names and C++ types from the data into factories, handlers and asset
 * loaders. Component types sit in a vector in order of registration, with an index from C++ type
 * to slot that Add must keep in step. LoadDataAsset fills an instance from JSON through the field
 * reader.
 */
#include "engine/data/ComponentRegistry.h"

#include "engine/data/AssetLibrary.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonReader.h"

namespace engine {

void ComponentRegistry::Add(ComponentType type) {
    if (auto it = typeIndex.find(type.type); it != typeIndex.end()) {
        types[it->second] = std::move(type);
        return;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].name == type.name) {
            // The name now belongs to another C++ type: drop the old type's index entry before its
            // slot is overwritten, or TypeOf would map it to the new type.
            typeIndex.erase(types[i].type);
            typeIndex[type.type] = i;
            types[i] = std::move(type);
            return;
        }
    }
    // The size before the push is the slot the new entry gets: with three types held, it is 3.
    typeIndex[type.type] = types.size();
    types.push_back(std::move(type));
}

const ComponentRegistry::ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const ComponentType& t : types) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

const ComponentRegistry::ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    // typeid of a reference gives the dynamic type, so an unregistered subclass is not found under
    // its base.
    auto it = typeIndex.find(typeid(component));
    return it == typeIndex.end() ? nullptr : &types[it->second];
}

void ComponentRegistry::SetStartOrder(std::string_view type, int order) {
    for (ComponentType& t : types) {
        if (t.name == type) t.startOrder = order;
    }
}

std::vector<std::string> ComponentRegistry::ComponentNames() const {
    std::vector<std::string> out;
    for (const ComponentType& t : types) out.push_back(t.name);
    return out;
}

const ComponentRegistry::Method* ComponentRegistry::FindMethod(std::string_view type, std::string_view method) const {
    // Must build the same "Type.method" key as AddMethod.
    auto it = methods.find(std::string(type) + "." + std::string(method));
    return it == methods.end() ? nullptr : &it->second;
}

void ComponentRegistry::AddAsset(AssetKind kind) {
    for (AssetKind& k : assets) {
        if (k.type == kind.type) {
            k = std::move(kind);
            return;
        }
    }
    assets.push_back(std::move(kind));
}

const ComponentRegistry::AssetKind* ComponentRegistry::FindAsset(std::type_index type) const {
    for (const AssetKind& k : assets) {
        if (k.type == type) return &k;
    }
    return nullptr;
}

std::shared_ptr<void> ComponentRegistry::LoadDataAsset(AssetLibrary& library, std::string_view path,
                                                       std::shared_ptr<void> instance,
                                                       const std::function<void(void*, FieldVisitor&)>& fields) {
    const Json data = JsonReader::Read(library.assets(), path);
    ReadContext context;
    context.file = library.assets().Resolve(path).string();
    context.registry = &library.registry();
    context.assets = &library;
    void* raw = instance.get();
    // Only the Values pass runs for an asset, so nothing here binds object references.
    FieldReader::Read(context, FieldReader::Pass::Values, data, "", [&](FieldVisitor& v) { fields(raw, v); });
    return instance;
}

}  // namespace engine
