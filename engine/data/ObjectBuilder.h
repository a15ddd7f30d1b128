#pragma once
// Builds objects from data into one world: template files, the object lists of scene files, and
// copies of live objects, all through the registry's field descriptions.
//
// An object in a template or scene file:
//   {
//     "name": "Coin", "tag": "Coin", "layer": 2, "active": true,
//     "position": [0, 0.5, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],   (local; rotation in Euler degrees)
//     "components": {
//       "SphereCollider": {"isTrigger": true, "radius": 0.4},
//       "MeshRenderer": {"mesh": "primitive:Cylinder", "material": "materials/coin.json"},
//       "Coin": {"value": 1, "target": "Mesh"}            (fields; "Type#2" for a second of a type;
//                                                         beside them "enabled": false starts it switched off)
//     },
//     "children": [ {...}, ... ]
//   }
// or an instance of another template, with its own values for any of the keys above:
//   { "template": "templates/coin.json" | "CharacterRig",   (a template file or a code recipe)
//     "name": "Coin3", "position": [1, 0, 8],
//     "components": {"Coin": {"value": 5}},                (fields of the instance's root; a type it lacks is added)
//     "overrides": {"Mesh": {"components": {"MeshRenderer": {"material": "materials/gold.json"}},
//                            "children": [ ... ]}},          (values and added objects inside the instance)
//     "children": [ ... ] }                                  (added under the instance's root)
// A template file is one such object (its root). References are paths of names from the root of
// the file they are written in ("" is a template's root; in a scene the first name is a root
// object), resolved once the whole file is built, before any Awake of it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"
#include "engine/data/FieldWriter.h"
#include "engine/data/JsonReader.h"

namespace engine {

class ObjectBuilder {
public:
    // Where each registered type's components are created among those of one file: lower first,
    // among equals, object by object and the components of one object in file order (the reader
    // keeps a JSON object's keys in the order written; their Start runs in the same order).
    using StartOrder = std::function<int(const ComponentRegistry::ComponentType&)>;

    ObjectBuilder(World& world, const ComponentRegistry& registry, AssetLibrary& assets);
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    World& world() const { return target; }
    const ComponentRegistry& registry() const { return types; }
    AssetLibrary& assets() const { return library; }

    // ---- templates
    // A recipe registered on the world, or a template file (".json") that reads and checks; a file
    // is read once and then registered on the world under its path, so World::Instantiate(path)
    // builds it like any template.
    bool TemplateExists(std::string_view name);
    // Reads, checks and registers a template file; throws AssetError naming the file and place.
    void LoadTemplate(std::string_view path);
    // Loads the file first when needed, then World::Instantiate with the root placed and turned.
    GameObject& Instantiate(std::string_view name, Transform* parent = nullptr);
    GameObject& Instantiate(std::string_view name, Transform* parent, const glm::vec3& position,
                            const glm::quat& rotation);

    // ---- copies
    // A copy of a live object and its subtree, made as a template is: names, tags, layers, active
    // flags, transforms and the registered components with their fields (components of types not
    // registered are left out, with a warning). References into the copied tree point to the
    // copy; references elsewhere and shared assets stay as they are.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

    // ---- scenes
    // The objects listed by one file (a scene file's "objects").
    struct ObjectList {
        const Json* objects;
        std::string file;
        std::string pointer;  // of the list in the file
    };
    // Builds the lists' root objects under `parent` (null: as roots), all components of all lists
    // in one start order, each list's references resolved among its own roots. Returns each list's
    // roots. Call it inside a build (a scene builder, World::Instantiate).
    std::vector<std::vector<GameObject*>> BuildObjects(const std::vector<ObjectList>& lists, Transform* parent,
                                                       const StartOrder& order = {});

    // ---- writing
    // The object and its subtree as data; references are named by `nameObject`.
    Json WriteObject(const GameObject& object, const std::function<Json(const GameObject*)>& nameObject) const;
    // The fields of one component as data (null when its type is not registered).
    Json WriteComponent(Component& component, const WriteContext& context) const;
    // Asset naming for writers: the path the library loaded it from, else null.
    Json NameAsset(const std::shared_ptr<const void>& asset) const;

private:
    struct Build;
    class ScopeResolver;

    GameObject& BuildTemplate(const std::string& path, Transform* parent);
    GameObject& BuildNode(Build& build, const Json& node, const std::string& pointer, Transform* parent,
                          bool sceneRoot = false);
    void ReadObjectKeys(Build& build, FieldReader& reader, GameObject& object);
    void QueueComponents(Build& build, const Json& components, const std::string& pointer, GameObject& object);
    void FinishBuild(Build& build, const StartOrder& order);
    GameObject& CopyTree(const GameObject& original, Transform* parent);

    World& target;
    const ComponentRegistry& types;
    AssetLibrary& library;
    std::map<std::string, Json, std::less<>> templateFiles;  // parsed once, kept for the builders
    std::vector<std::string> loading;  // template files being read: a file that nests itself is refused
};

}  // namespace engine
