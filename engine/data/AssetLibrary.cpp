/*
 * Loads an asset on the first request through the loader registered for its type, then serves
 * later requests for that type and path from a cache.
 */
#include "engine/data/AssetLibrary.h"

#include "engine/data/ComponentRegistry.h"

namespace engine {

AssetLibrary::AssetLibrary(const ComponentRegistry& registry, Assets assets)
    : types(registry), files(std::move(assets)) {}

std::shared_ptr<void> AssetLibrary::Load(std::type_index type, std::string_view path) {
    auto key = std::make_pair(type, std::string(path));
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    const ComponentRegistry::AssetKind* kind = types.FindAsset(type);
    if (!kind) throw AssetError(std::string(path) + ": no kind of asset is registered for this field");
    // The loader receives this library, so it can load further assets itself. Nothing is cached
    // until it succeeds, so a failed path is tried again next time.
    std::shared_ptr<void> asset = kind->load(*this, path);
    if (!asset) throw AssetError(files.Resolve(path).string() + ": could not be loaded");
    Add(type, std::string(path), asset);
    return asset;
}

void AssetLibrary::Add(std::type_index type, std::string path, std::shared_ptr<void> asset) {
    // Copies the path here because the next statement moves it away.
    paths[asset.get()] = path;
    loaded[std::make_pair(type, std::move(path))] = std::move(asset);
}

std::string AssetLibrary::PathOf(const void* asset) const {
    auto it = paths.find(asset);
    return it == paths.end() ? std::string() : it->second;
}

}  // namespace engine
