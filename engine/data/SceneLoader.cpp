/*
 * Turns registered scene files into live objects in two stages: registering parses and checks a
 * file, and a later world load only queues its name. At the frame's BeginFrame the queue is
 * drained and its scenes go through one shared build, which an immediate build also uses without
 * recording anything. A queued load leaves handles to its roots on the scene's entry, and from
 * those the scene can be listed or written back as data. Names must be registered before they are
 * built.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>

#include "engine/core/System.h"

namespace engine {

// Builds the scenes the world loaded this frame. Its BeginFrame runs after the world's scene
// loads and before the frame's starts, which is the point where every scene of the frame exists
// in name and none has started.
class SceneLoader::LoadSystem final : public System {
public:
    explicit LoadSystem(SceneLoader& loader) : loader(loader) {}
    void BeginFrame(World&) override { loader.BuildQueued(); }

private:
    SceneLoader& loader;
};

// The system added here keeps a reference to this loader, so the loader must stay alive while the
// world runs its frames.
SceneLoader::SceneLoader(ObjectBuilder& builder) : builder(builder) { builder.world().AddSystem<LoadSystem>(*this); }

// The entry is stored only after the form checks, so a file that fails them leaves an earlier
// scene of that name in place. The listed objects themselves are not examined until they are
// built.
void SceneLoader::RegisterScene(std::string name, std::string path) {
    Scene scene;
    scene.path = path;
    scene.file = builder.assets().assets().Resolve(path).string();
    scene.data = JsonReader::Read(builder.assets().assets(), path);
    ReadContext context;
    context.file = scene.file;
    FieldReader form(context, FieldReader::Pass::Values, scene.data, "");
    if (!scene.data.is_object()) form.WrongType("", "an object with \"objects\"", scene.data);
    std::string where;
    const Json* objects = form.Take("objects", where);
    if (!objects) form.Fail("", "missing \"objects\"");
    if (!objects->is_array()) form.WrongType(where, "a list of objects", *objects);
    form.CheckAllTaken();
    scenes[name] = std::move(scene);
    // Loading "Gameplay" alone and then adding "UI" makes the loaded count 1, then 2, so both stay
    // queued. Another single load in that frame brings it back to 1 and drops them.
    builder.world().RegisterScene(name, [this, name](World& world) {
        // A single load has just destroyed the scenes before it, those still waiting included.
        if (world.loadedScenes().size() == 1) queued.clear();
        Queue(name);
    });
}

void SceneLoader::Queue(const std::string& name) { queued.push_back(name); }

void SceneLoader::BuildQueued() {
    if (queued.empty()) return;
    // The queue is emptied before building, so a build that throws is not tried again next frame,
    // and names queued meanwhile wait for the next drain.
    const std::vector<std::string> names = std::exchange(queued, {});
    Build(names, nullptr, true);
}

std::vector<GameObject*> SceneLoader::BuildNow(const std::vector<std::string>& names, Transform* parent) {
    std::vector<GameObject*> all;
    for (auto& roots : Build(names, parent, false)) all.insert(all.end(), roots.begin(), roots.end());
    return all;
}

std::vector<std::vector<GameObject*>> SceneLoader::Build(const std::vector<std::string>& names, Transform* parent,
                                                         bool load) {
    std::vector<ObjectBuilder::ObjectList> lists;
    std::size_t count = 0;
    for (const std::string& name : names) {
        const Scene& scene = scenes.at(name);
        // The list points into the stored data, which stays put because map entries do not move.
        lists.push_back({&scene.data.at("objects"), scene.file, "/objects"});
        count += scene.data.at("objects").size();
    }
    std::vector<std::vector<GameObject*>> roots;
    if (count == 0) return roots;
    const ObjectBuilder::StartOrder order = [](const ComponentRegistry::ComponentType& t) { return t.startOrder; };
    // One build for all: the world runs every Awake when it returns, none before.
    builder.world().Instantiate(
        [&](World&, Transform* p) -> GameObject& {
            roots = builder.BuildObjects(lists, p, order);
            // Instantiate needs one object back, so the first root of the first non-empty list
            // stands for the whole build: with lists of 0 and 2 objects, it is the second list's
            // first.
            for (const auto& list : roots) {
                if (!list.empty()) return *list.front();
            }
            return *roots.front().front();  // not reached: count > 0
        },
        parent);
    for (std::size_t i = 0; i < names.size(); ++i) {
        Scene& scene = scenes.at(names[i]);
        // An immediate build skips this, so the recorded roots still describe the last load.
        if (load) {
            scene.roots.clear();
            scene.kept.clear();
        }
        const Json& objects = scene.data.at("objects");
        for (std::size_t j = 0; j < roots[i].size(); ++j) {
            GameObject* root = roots[i][j];
            if (load) scene.roots.push_back(MakeHandle(*root));
            // Root j was built from entry j, so the two are paired by index.
            const Json& node = objects[j];
            if (load && node.is_object() && node.value("keepOnLoad", false)) {
                builder.world().DontDestroyOnLoad(*root);
                scene.kept.push_back(MakeHandle(*root));
            }
        }
    }
    return roots;
}

std::vector<GameObject*> SceneLoader::Roots(std::string_view name) const {
    std::vector<GameObject*> out;
    auto it = scenes.find(name);
    if (it == scenes.end()) return out;
    // Handles to destroyed objects give null and are skipped.
    for (const Handle<GameObject>& h : it->second.roots) {
        if (GameObject* o = h.Get()) out.push_back(o);
    }
    return out;
}

Json SceneLoader::WriteScene(std::string_view name) const {
    const std::vector<GameObject*> roots = Roots(name);
    // A path from the scene's roots: the first name is a root object's.
    auto nameObject = [&roots](const GameObject* o) -> Json {
        if (!o) return nullptr;
        std::string path = o->name;
        const Transform* t = &o->transform();
        while (t->parent()) {
            t = t->parent();
            path = t->gameObject().name + "/" + path;
        }
        // The topmost object is matched by identity, not name. "Mesh" under the root "Coin"
        // becomes "Coin/Mesh", while a reference leading outside this scene's living roots is
        // written as null.
        for (GameObject* r : roots) {
            if (&r->transform() == t) return path;
        }
        return nullptr;
    };
    const Scene& scene = scenes.find(name)->second;
    Json objects = Json::array();
    for (GameObject* root : roots) {
        Json node = builder.WriteObject(*root, nameObject);
        if (std::find(scene.kept.begin(), scene.kept.end(), MakeHandle(*root)) != scene.kept.end())
            node["keepOnLoad"] = true;
        objects.push_back(std::move(node));
    }
    return Json{{"objects", std::move(objects)}};
}

}  // namespace engine
