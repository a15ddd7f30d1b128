/*
 * Builds live game objects from JSON, copies them, and writes them back as JSON. A file build has
 * two stages: BuildNode creates the object tree and only queues the components it meets, then
 * FinishBuild creates those components, fills their plain values and finally their references, so
 * a reference may point to anything in the same file. A nested template runs through its own
 * complete build first, which lets the outer node's entries adjust components that already exist.
 * CopyTree follows the same order, but passes the fields through temporary JSON in which objects
 * and assets are numbers. The same registered field function of a type serves both reading and
 * writing.
 */
#include "engine/data/ObjectBuilder.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Beside a component's own fields: whether it starts switched on. No component type has a field
// of this name at its top level.
constexpr const char* kEnabledKey = "enabled";

}  // namespace

// ---- one file being built ---------------------------------------------------------------------------

// Finds a path of names from the roots of one file: the template's root, or a scene's roots by
// their names. Integers are the indices of a copy's objects (see CopyTree).
class ObjectBuilder::ScopeResolver final : public ReferenceResolver {
public:
    // Filled after the tree is created and before FinishBuild reads references, the first moment a
    // path is looked up.
    std::vector<GameObject*> roots;
    bool single = false;  // a template: paths start below its one root
    // Set only for a copy. While it is null, an integer is reported as a missing object and is not
    // tried as a path.
    const std::vector<GameObject*>* indexed = nullptr;

    // The value must be an integer or a string, as get<std::string>() throws on any other kind. On
    // failure the result is null and `problem` holds the reason.
    GameObject* Resolve(const Json& value, std::string& problem) const override {
        if (value.is_number_integer()) {
            const auto i = value.get<std::int64_t>();
            // With three objects, 2 gives the last one, while 3 and -1 are reported as missing.
            if (indexed && i >= 0 && static_cast<std::size_t>(i) < indexed->size()) return (*indexed)[i];
            problem = "missing referenced object " + value.dump();
            return nullptr;
        }
        const std::string path = value.get<std::string>();
        GameObject* found = Find(path);
        if (!found) problem = "missing referenced object \"" + path + "\"";
        return found;
    }

    // In a template the empty path means the root itself, and the root's own name is not part of a
    // path. In a scene the first step must be a root's name.
    GameObject* Find(std::string_view path) const {
        if (single) {
            if (roots.empty()) return nullptr;
            if (path.empty()) return roots.front();
            Transform* t = roots.front()->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        // "Rig/Arm/Hand" splits into the root name "Rig" and the rest "Arm/Hand". Without a slash,
        // substr takes the whole path as the root name.
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        // Roots may share a name. If the rest of the path is not found below one of them, the next
        // is tried, so the first full match in list order wins.
        for (GameObject* root : roots) {
            if (root->name != first) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
};

// The working state of one build. It lives on the stack of BuildTemplate or BuildObjects, so a
// nested template gets its own and never mixes its entries with the outer ones.
struct ObjectBuilder::Build {
    // One file of the build: its name, its scope for references and its reading context.
    struct Source {
        std::string file;
        ScopeResolver scope;
        ReadContext context;
    };
    // Held by pointer because `current`, each entry's `source` and each context's `resolver` point
    // into a Source. When the vector grows, only the pointers move.
    std::vector<std::unique_ptr<Source>> sources;
    Source* current = nullptr;  // the file whose objects are being created
    // A component read from the data but not created yet. `component` stays null until the first
    // pass of FinishBuild.
    struct Entry {
        GameObject* object;
        const ComponentRegistry::ComponentType* type;
        // Points into the parsed document, which must stay alive and in place until FinishBuild is
        // done, even while nested templates are added to templateFiles.
        const Json* data;
        std::string pointer;
        Source* source;
        Component* component = nullptr;
    };
    // Kept in file order. FinishBuild takes pointers to its elements, so nothing may be added once
    // that has begun.
    std::vector<Entry> entries;

    // Makes the new source current: from here on BuildNode and QueueComponents use its context and
    // file name. The registry, the assets and the template check are added to the context only in
    // FinishBuild, so reads before that are limited to plain values.
    Source& Begin(std::string file, bool single) {
        sources.push_back(std::make_unique<Source>());
        current = sources.back().get();
        current->file = std::move(file);
        current->scope.single = single;
        current->context.file = current->file;
        current->context.resolver = &current->scope;
        return *current;
    }
};

ObjectBuilder::ObjectBuilder(World& world, const ComponentRegistry& registry, AssetLibrary& assets)
    : target(world), types(registry), library(assets) {}

// ---- templates --------------------------------------------------------------------------------------

bool ObjectBuilder::TemplateExists(std::string_view name) {
    // A true result means the world can instantiate the name at once, because a template found as
    // a file is loaded and registered on the way.
    if (target.HasTemplate(name)) return true;
    // A name without the .json ending is never looked for on disk; it must already be registered
    // with the world.
    if (!name.ends_with(".json") || !library.assets().Exists(name)) return false;
    try {
        LoadTemplate(name);
    } catch (const AssetError&) {
        // Named where the template itself is checked; here it is only missing.
        return false;
    }
    return true;
}

// Throws AssetError if the file cannot be read or is not an object. Both checks come before
// anything is stored, so a failed load leaves no trace and a later call tries again.
void ObjectBuilder::LoadTemplate(std::string_view path) {
    // Loading twice is harmless: the second call returns before reading or registering.
    if (templateFiles.contains(path)) return;
    Json data = JsonReader::Read(library.assets(), path);
    if (!data.is_object()) JsonReader::Fail(library.assets().Resolve(path).string(), "", "a template is one object");
    const std::string name(path);
    templateFiles.emplace(name, std::move(data));
    // The lambda keeps its own copy of the name, since `path` is only a view, but it holds this
    // builder by pointer. The builder must therefore outlive any use of the template through the
    // world.
    target.RegisterTemplate(
        name, [this, name](World&, Transform* parent) -> GameObject& { return BuildTemplate(name, parent); });
}

GameObject& ObjectBuilder::Instantiate(std::string_view name, Transform* parent) {
    // An unknown name that is not a .json file goes on to the world unchanged, so what happens
    // then is the world's decision.
    if (!target.HasTemplate(name) && name.ends_with(".json")) LoadTemplate(name);
    return target.Instantiate(name, parent);
}

GameObject& ObjectBuilder::Instantiate(std::string_view name, Transform* parent, const glm::vec3& position,
                                       const glm::quat& rotation) {
    if (!target.HasTemplate(name) && name.ends_with(".json")) LoadTemplate(name);
    return target.Instantiate(name, parent, position, rotation);
}

// Called through the lambda that LoadTemplate registers, once per instance. The stored document is
// reused, while the objects and the Build are new each time.
GameObject& ObjectBuilder::BuildTemplate(const std::string& path, Transform* parent) {
    const std::string file = library.assets().Resolve(path).string();
    // `loading` lists the templates under construction, outermost first. If A holds B and B holds
    // A, the list is A, B when A is asked for again, and the build fails here instead of recursing
    // without end.
    if (std::find(loading.begin(), loading.end(), path) != loading.end())
        JsonReader::Fail(file, "", "the template contains itself");
    loading.push_back(path);
    // Takes the path off again on every way out. Left behind after an exception, it would make the
    // next build of this template look like a cycle.
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{loading};

    Build build;
    Build::Source& source = build.Begin(file, true);
    GameObject& root = BuildNode(build, templateFiles.at(path), "", parent);
    source.scope.roots = {&root};
    // The empty order keeps the components in file order. They all exist when this returns, which
    // an outer build relies on when it looks for components to fill.
    FinishBuild(build, {});
    return root;
}

// ---- objects ----------------------------------------------------------------------------------------

void ObjectBuilder::ReadObjectKeys(Build& build, FieldReader& reader, GameObject& object) {
    // Each value starts as the object's present one, and a key that is left out keeps it. That
    // makes the same function work for a new object, a template's instance and an override of a
    // part inside it.
    reader.Field("name", object.name);
    reader.Field("tag", object.tag);
    reader.Field("layer", object.layer);
    Transform& t = object.transform();
    // The transform is reached through getters and setters, so the reader works on local copies
    // that are written back below.
    glm::vec3 position = t.localPosition(), scale = t.localScale();
    glm::quat rotation = t.localRotation();
    reader.Field("position", position);
    reader.Field("rotation", rotation);
    reader.Field("scale", scale);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
    std::string where;
    if (const Json* components = reader.Take("components", where)) {
        if (!components->is_object()) reader.WrongType(where, "an object of components by type", *components);
        QueueComponents(build, *components, where, object);
    }
}

GameObject& ObjectBuilder::BuildNode(Build& build, const Json& node, const std::string& pointer, Transform* parent,
                                     bool sceneRoot) {
    // `node` is not known to be an object yet; the reader is made first so that it can report the
    // wrong type with its place.
    FieldReader reader(build.current->context, FieldReader::Pass::Values, node, pointer);
    if (!node.is_object()) reader.WrongType(pointer, "an object", node);
    std::string where;
    GameObject* object = nullptr;
    // An instance arrives here fully built, components included, and the keys of this node are
    // then laid over it.
    if (const Json* templateName = reader.Take("template", where)) {
        if (!templateName->is_string()) reader.WrongType(where, "a template name", *templateName);
        const std::string name = templateName->get<std::string>();
        if (!TemplateExists(name)) {
            // A file that exists but does not read gives its own line; else it is missing.
            if (name.ends_with(".json") && library.assets().Exists(name)) LoadTemplate(name);
            // Reached when the file does not exist or the name is not a .json one; LoadTemplate
            // above throws for a file that is there but broken.
            reader.Fail(where, "missing template \"" + name + "\"");
        }
        object = &target.Instantiate(name, parent);
    } else {
        object = &target.CreateGameObject("GameObject", parent);
    }
    // Only queues the node's components, so none of them exists yet while the children below are
    // built.
    ReadObjectKeys(build, reader, *object);

    if (const Json* children = reader.Take("children", where)) {
        if (!children->is_array()) reader.WrongType(where, "a list of objects", *children);
        for (std::size_t i = 0; i < children->size(); ++i)
            BuildNode(build, (*children)[i], JsonReader::Child(where, i), &object->transform());
    }
    if (const Json* overrides = reader.Take("overrides", where)) {
        if (!overrides->is_object()) reader.WrongType(where, "an object of paths in the template", *overrides);
        // Each key is a path below this object. The path "Arm/Hand" appears in messages as
        // "/overrides/Arm~1Hand", because Child escapes the slash.
        for (auto it = overrides->begin(); it != overrides->end(); ++it) {
            const std::string at = JsonReader::Child(where, it.key());
            Transform* inner = object->transform().Find(it.key());
            if (!inner) reader.Fail(at, "no object \"" + it.key() + "\" in the template");
            FieldReader overrideReader(build.current->context, FieldReader::Pass::Values, *it, at);
            if (!it->is_object()) overrideReader.WrongType(at, "an object", *it);
            // Starts from the part's present state, so leaving out "active" keeps what the
            // template set. The change is applied after the added children are built, as for the
            // node itself.
            bool active = inner->gameObject().activeSelf();
            overrideReader.Field("active", active);
            // Components named here join the same queue as the node's own, and FinishBuild matches
            // them to those the template gave this part.
            ReadObjectKeys(build, overrideReader, inner->gameObject());
            // Objects added inside the instance, under the part they follow (a bone of a rig).
            std::string childrenAt;
            if (const Json* children = overrideReader.Take("children", childrenAt)) {
                if (!children->is_array()) overrideReader.WrongType(childrenAt, "a list of objects", *children);
                for (std::size_t i = 0; i < children->size(); ++i)
                    BuildNode(build, (*children)[i], JsonReader::Child(childrenAt, i), inner);
            }
            overrideReader.CheckAllTaken();
            if (active != inner->gameObject().activeSelf()) inner->gameObject().SetActive(active);
        }
    }
    bool active = object->activeSelf();
    reader.Field("active", active);
    // Acted on by the scene loader; only a scene's root can outlive its scene.
    if (const Json* keep = reader.Take("keepOnLoad", where)) {
        if (!sceneRoot) reader.Fail(where, "only a scene's root objects can be kept on load");
        if (!keep->is_boolean()) reader.WrongType(where, "a bool", *keep);
    }
    reader.CheckAllTaken();
    // Last, so that an inactive object's subtree is built like any other and only left asleep.
    if (active != object->activeSelf()) object->SetActive(active);
    return *object;
}

void ObjectBuilder::QueueComponents(Build& build, const Json& components, const std::string& pointer,
                                    GameObject& object) {
    for (auto it = components.begin(); it != components.end(); ++it) {
        const std::string at = JsonReader::Child(pointer, it.key());
        // Keys in an object are unique, so a second component of one type carries a suffix:
        // "Coin#2" gives the type "Coin". Only the part before '#' is looked up; without one the
        // whole key is the type name.
        const std::string typeName = it.key().substr(0, it.key().find('#'));
        const ComponentRegistry::ComponentType* type = types.Find(typeName);
        if (!type) JsonReader::Fail(build.current->file, at, "unknown type \"" + typeName + "\"");
        if (!it->is_object())
            JsonReader::Fail(
                build.current->file, at,
                "wrong value type: expected an object of fields, found " + std::string(JsonReader::Describe(*it)));
        // Stores the address of the fields, not a copy, together with the current source, so that
        // later errors and references belong to the right file.
        build.entries.push_back({&object, type, &*it, at, build.current});
    }
}

void ObjectBuilder::FinishBuild(Build& build, const StartOrder& order) {
    // Completes the contexts before the first component field is read, since those fields can name
    // assets, templates and other objects.
    for (auto& source : build.sources) {
        source->context.registry = &types;
        source->context.assets = &library;
        source->context.templateExists = [this](std::string_view n) { return TemplateExists(n); };
    }
    // Components are created only now, once every object of the build exists, in start order.
    std::vector<Build::Entry*> sorted;
    // Sorts pointers and leaves `entries` in file order, which is the order the reference pass
    // below uses.
    for (Build::Entry& e : build.entries) sorted.push_back(&e);
    // The sort is stable: with orders 0, 5, 0 the first and third entries run first, in that
    // sequence, then the second. An empty `order` skips the sort.
    if (order)
        std::stable_sort(sorted.begin(), sorted.end(), [&order](const Build::Entry* a, const Build::Entry* b) {
            return order(*a->type) < order(*b->type);
        });
    // An entry first fills a component of its type that the object already has and no other
    // entry took (an instance's own values for its template's component), else adds one.
    std::set<Component*> claimed;
    // If a template's object has two Coin components, the entries "Coin" and "Coin#2" fill the
    // first and the second, and "Coin#3" adds a new one.
    for (Build::Entry* e : sorted) {
        Component* c = nullptr;
        for (const auto& owned : e->object->components()) {
            // The type must match exactly; a component of a derived type is not taken for its
            // base.
            if (!owned->isDestroyed() && std::type_index(typeid(*owned)) == e->type->type &&
                !claimed.contains(owned.get())) {
                c = owned.get();
                break;
            }
        }
        if (!c) {
            // A type without an `add` function can still be filled when the object already has
            // such a component, but it cannot be created.
            if (!e->type->add)
                JsonReader::Fail(e->source->file, e->pointer, "\"" + e->type->name + "\" cannot be made from data");
            c = &e->type->add(*e->object);
        }
        // New components are claimed too. Otherwise the next entry of this type on the same object
        // would overwrite the one just added.
        claimed.insert(c);
        e->component = c;
        // Left out, an instance keeps its template's switch.
        bool enabled = c->enabled();
        FieldReader::Read(e->source->context, FieldReader::Pass::Values, *e->data, e->pointer, [&](FieldVisitor& v) {
            v.Field(kEnabledKey, enabled);
            e->type->fields(*c, v);
        });
        // Before any Awake of the build: a component that starts off never sees OnEnable.
        if (enabled != c->enabled()) c->SetEnabled(enabled);
    }
    // A second loop over everything, because a reference may name a component that comes later in
    // start order.
    for (Build::Entry& e : build.entries) {
        FieldReader::Read(e.source->context, FieldReader::Pass::References, *e.data, e.pointer, [&](FieldVisitor& v) {
            // The switch was applied in the first pass. It is visited again so that both passes
            // see the same keys, and the value is dropped.
            bool readAbove = true;
            v.Field(kEnabledKey, readAbove);
            e.type->fields(*e.component, v);
        });
    }
}

std::vector<std::vector<GameObject*>> ObjectBuilder::BuildObjects(const std::vector<ObjectList>& lists,
                                                                  Transform* parent, const StartOrder& order) {
    // One Build serves all the lists, so the start order runs across them, while each list keeps
    // its own source and its paths resolve only among its own roots.
    Build build;
    for (const ObjectList& list : lists) {
        Build::Source& source = build.Begin(list.file, false);
        if (!list.objects->is_array())
            JsonReader::Fail(list.file, list.pointer,
                             "wrong value type: expected a list of objects, found " +
                                 std::string(JsonReader::Describe(*list.objects)));
        for (std::size_t i = 0; i < list.objects->size(); ++i)
            source.scope.roots.push_back(
                &BuildNode(build, (*list.objects)[i], JsonReader::Child(list.pointer, i), parent, true));
    }
    // Runs after the last list, so every object of every list exists before the first component is
    // created.
    FinishBuild(build, order);
    std::vector<std::vector<GameObject*>> roots;
    // One inner vector per list, in the order given; an empty list yields an empty vector.
    for (auto& source : build.sources) roots.push_back(source->scope.roots);
    return roots;
}

// ---- copies -----------------------------------------------------------------------------------------

GameObject& ObjectBuilder::Instantiate(const GameObject& original, Transform* parent) {
    // The copy is built in the world's callback, under the parent the world passes in. `original`
    // is captured by reference and must live through the call.
    return target.Instantiate([this, &original](World&, Transform* p) -> GameObject& { return CopyTree(original, p); },
                              parent);
}

GameObject& ObjectBuilder::CopyTree(const GameObject& original, Transform* parent) {
    // The original's objects in depth-first order; a reference into the tree is written as the
    // index of its object and read back as the copy's object of the same index.
    std::vector<const GameObject*> originals;
    // The list is complete before the first copy is made, so copying an object under one of its
    // own descendants does not pull the new copies into the list.
    std::function<void(const GameObject&)> collect = [&](const GameObject& o) {
        originals.push_back(&o);
        for (const Transform* child : o.transform().children()) collect(child->gameObject());
    };
    collect(original);

    std::vector<GameObject*> objects;  // the copies, then the objects outside the tree referred to
    for (const GameObject* o : originals) {
        Transform* copyParent = parent;
        if (o != &original) {
            const GameObject* p = &o->transform().parent()->gameObject();
            // Depth-first order puts a parent before its children, so its copy is already there.
            // For A, B, C with C below B, C's parent is found at index 1 and objects[1] is the
            // copy of B.
            copyParent = &objects[std::find(originals.begin(), originals.end(), p) - originals.begin()]->transform();
        }
        GameObject& copy = target.CreateGameObject(o->name, copyParent);
        copy.tag = o->tag;
        copy.layer = o->layer;
        copy.transform().SetLocalPosition(o->transform().localPosition());
        copy.transform().SetLocalRotation(o->transform().localRotation());
        copy.transform().SetLocalScale(o->transform().localScale());
        objects.push_back(&copy);
    }
    // Splits `objects`: indices below it are copies, those from it on are outside objects added
    // while writing.
    const std::size_t treeSize = objects.size();

    std::vector<std::shared_ptr<const void>> shared;
    WriteContext write;
    write.nameObject = [&](const GameObject* o) -> Json {
        if (!o) return nullptr;
        // In a tree of three, a reference to the second object becomes 1 and so leads to its copy.
        // The first outside object becomes 3, and a further reference to it finds the same 3.
        auto it = std::find(originals.begin(), originals.end(), o);
        if (it != originals.end()) return static_cast<std::int64_t>(it - originals.begin());
        auto out = std::find(objects.begin() + static_cast<std::ptrdiff_t>(treeSize), objects.end(), o);
        if (out == objects.end()) {
            // The outside object itself is stored, so the copy refers to the same one as the
            // original. The push may move the vector's storage, which is why `out` is set again.
            objects.push_back(const_cast<GameObject*>(o));
            out = objects.end() - 1;
        }
        return static_cast<std::int64_t>(out - objects.begin());
    };
    write.nameAsset = [&](const std::shared_ptr<const void>& asset, std::type_index) -> Json {
        // Holding the pointer itself lets an asset without a file path be copied too. Each use
        // gets its own slot, even for an asset already in the list.
        shared.push_back(asset);
        return Json{{"$asset", shared.size() - 1}};
    };

    // Owns its JSON, unlike Build::Entry, because the data is made here and has no document behind
    // it.
    struct Copied {
        GameObject* object;
        const ComponentRegistry::ComponentType* type;
        Json data;
        bool enabled;
        Component* component = nullptr;
    };
    std::vector<Copied> copied;
    for (std::size_t i = 0; i < originals.size(); ++i) {
        for (const auto& c : originals[i]->components()) {
            if (c->isDestroyed()) continue;
            const ComponentRegistry::ComponentType* type = types.TypeOf(*c);
            // A component that cannot be created from data is skipped with a warning, and the rest
            // of the copy goes on.
            if (!type || !type->add) {
                Log::Warning("Copy of \"", original.name, "\": a component of \"", originals[i]->name,
                             "\" has no registered type and is left out");
                continue;
            }
            // The switch is kept beside the data because WriteComponent writes the type's own
            // fields only.
            copied.push_back({objects[i], type, WriteComponent(*c, write), c->enabled()});
        }
    }

    ScopeResolver scope;
    scope.indexed = &objects;
    ReadContext read;
    read.file = "copy of \"" + original.name + "\"";
    read.registry = &types;
    read.assets = &library;
    read.resolver = &scope;
    read.sharedAssets = &shared;
    for (Copied& c : copied) {
        // The copies start without data of their own to match, so a component is always added and
        // no claiming is needed as in FinishBuild.
        c.component = &c.type->add(*c.object);
        FieldReader::Read(read, FieldReader::Pass::Values, c.data, "",
                          [&](FieldVisitor& v) { c.type->fields(*c.component, v); });
    }
    // By now every copied component exists, so references within the tree can point forward as
    // well as back.
    for (Copied& c : copied) {
        FieldReader::Read(read, FieldReader::Pass::References, c.data, "",
                          [&](FieldVisitor& v) { c.type->fields(*c.component, v); });
        if (!c.enabled) c.component->SetEnabled(false);
    }
    // Stops at treeSize: the objects after it are not copies and must keep their own state.
    for (std::size_t i = 0; i < treeSize; ++i) {
        if (!originals[i]->activeSelf()) objects[i]->SetActive(false);
    }
    // The original was collected first, so index 0 is its copy.
    return *objects.front();
}

// ---- writing ----------------------------------------------------------------------------------------

Json ObjectBuilder::NameAsset(const std::shared_ptr<const void>& asset) const {
    // An asset the library has no path for is written as null, so its reference is lost when the
    // data is read back.
    const std::string path = library.PathOf(asset.get());
    return path.empty() ? Json(nullptr) : Json(path);
}

Json ObjectBuilder::WriteComponent(Component& component, const WriteContext& context) const {
    const ComponentRegistry::ComponentType* type = types.TypeOf(component);
    // Gives null for an unregistered type. CopyTree and WriteObject both check the type first and
    // leave such components out.
    if (!type) return nullptr;
    return FieldWriter::Write(context, [&](FieldVisitor& v) { type->fields(component, v); });
}

// Writes the whole tree below `object` as plain nodes. An instance is written out in full, with no
// "template" or "overrides" key.
Json ObjectBuilder::WriteObject(const GameObject& object,
                                const std::function<Json(const GameObject*)>& nameObject) const {
    WriteContext context;
    context.nameObject = nameObject;
    context.nameAsset = [this](const std::shared_ptr<const void>& a, std::type_index) { return NameAsset(a); };
    Json node = Json::object();
    node["name"] = object.name;
    // Object keys are written only when they differ from the defaults tested here, which must stay
    // equal to those of a new object, since a key left out keeps that value on reading.
    if (object.tag != "Untagged") node["tag"] = object.tag;
    if (object.layer != 0) node["layer"] = object.layer;
    if (!object.activeSelf()) node["active"] = false;
    const Transform& t = object.transform();
    if (t.localPosition() != glm::vec3(0.0f))
        node["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
    // Compares the four numbers exactly. The quaternion (-1, 0, 0, 0) is the same rotation but not
    // equal, so it is still written, as angles.
    if (t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        const glm::vec3 e = FieldWriter::DataEuler(t.localRotation());
        node["rotation"] = {e.x, e.y, e.z};
    }
    if (t.localScale() != glm::vec3(1.0f)) node["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
    Json components = Json::object();
    for (const auto& c : object.components()) {
        const ComponentRegistry::ComponentType* type = c->isDestroyed() ? nullptr : types.TypeOf(*c);
        if (!type) continue;
        std::string key = type->name;
        // Three Coin components get the keys "Coin", "Coin#2" and "Coin#3", the form
        // QueueComponents cuts back to the type name.
        for (int n = 2; components.contains(key); ++n) key = type->name + "#" + std::to_string(n);
        Json fields = WriteComponent(*c, context);
        // Only a component that is off gets the key; the others rely on starting switched on.
        if (!c->enabled()) fields[kEnabledKey] = false;
        components[key] = std::move(fields);
    }
    if (!components.empty()) node["components"] = std::move(components);
    Json children = Json::array();
    // The same `nameObject` is handed down, so it has to be able to name an object from anywhere
    // in the tree.
    for (const Transform* child : t.children()) children.push_back(WriteObject(child->gameObject(), nameObject));
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}

}  // namespace engine
