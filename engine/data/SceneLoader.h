#pragma once
// Scene files: the scenes the world loads by name, as data.
//
//   data/scenes/Gameplay.json
//   { "notes": "...",
//     "objects": [ {"name": "GameManager", "components": {"GameManager": {}}}, ... ] }
//
// Objects as ObjectBuilder reads them; a root object may carry "keepOnLoad": true to survive
// single scene loads (the boot scene's services).
//
// Loading: World::LoadScene completes at the start of the next frame; the scenes asked for in one
// frame ("Gameplay", then "UI" added to it) are built together, after the world's scene loads and
// before that frame's starts: every object of all of them first, then their components in the
// registry's start order (among equals: scene after scene, object by object in file order, an
// object's components in file order), then their references,
// then every Awake and OnEnable, and only then, in the same frame, every Start in creation order.
// So a component's Start may rely on every object of the scenes loaded with it, and what it
// subscribes to at Start is heard in start order.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ObjectBuilder.h"

namespace engine {

class SceneLoader {
public:
    explicit SceneLoader(ObjectBuilder& builder);
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Reads and checks the file's form now (AssetError naming the file and place) and registers
    // `name` on the world.
    void RegisterScene(std::string name, std::string path);
    bool HasScene(std::string_view name) const { return scenes.contains(name); }

    // Builds scenes at once, in one build, under `parent` (null: as roots): what a load does,
    // without the world's scene bookkeeping (the data check, tests). Returns the roots.
    std::vector<GameObject*> BuildNow(const std::vector<std::string>& names, Transform* parent = nullptr);

    // The root objects the last load of `name` built (those still alive), and the scene as data.
    std::vector<GameObject*> Roots(std::string_view name) const;
    Json WriteScene(std::string_view name) const;

private:
    class LoadSystem;
    struct Scene {
        std::string path;
        std::string file;
        Json data;
        std::vector<Handle<GameObject>> roots;
        std::vector<Handle<GameObject>> kept;  // the roots the file keeps on load
    };

    void Queue(const std::string& name);
    void BuildQueued();
    std::vector<std::vector<GameObject*>> Build(const std::vector<std::string>& names, Transform* parent, bool load);

    ObjectBuilder& builder;
    std::map<std::string, Scene, std::less<>> scenes;
    std::vector<std::string> queued;
};

}  // namespace engine
