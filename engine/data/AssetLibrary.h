#pragma once
// The shared assets of one loading session: each (kind, path) is loaded once and the same object is
// handed to every field that names it, so recolouring the ball's material recolours every ball.
// Owned by whoever loads data, next to the registry; it keeps its assets for its own lifetime.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/platform/Assets.h"

namespace engine {

class ComponentRegistry;

class AssetLibrary {
public:
    AssetLibrary(const ComponentRegistry& registry, Assets assets);

    const ComponentRegistry& registry() const { return types; }
    const Assets& assets() const { return files; }

    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Load(typeid(std::remove_const_t<T>), path));
    }
    // Throws AssetError naming the file (and the place in it) when it cannot be loaded, or when no
    // kind of asset is registered for the type.
    std::shared_ptr<void> Load(std::type_index type, std::string_view path);
    // Makes `asset` the one handed out for `path` (procedural assets with a name, tests).
    void Add(std::type_index type, std::string path, std::shared_ptr<void> asset);
    // The path `asset` was loaded from, or "" when it did not come from this library.
    std::string PathOf(const void* asset) const;
    std::size_t Count() const { return loaded.size(); }

private:
    const ComponentRegistry& types;
    Assets files;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded;
    std::unordered_map<const void*, std::string> paths;
};

}  // namespace engine
