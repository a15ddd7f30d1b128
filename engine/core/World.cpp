#include "engine/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Keeps the frame depth right however a frame is left, so deferred destroys and purges go on
// working after a fault that escapes a system.
struct FrameScope {
    int& depth;
    explicit FrameScope(int& d) : depth(d) { ++depth; }
    ~FrameScope() { --depth; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

}  // namespace

World::World(std::uint32_t seed) : rng(seed) {
    scheduler.SetFaultHandler([this](const void* owner, const char* what, std::exception_ptr error) {
        // Sequences are only ever started on components (Component::StartCoroutine).
        Fault(*static_cast<Component*>(const_cast<void*>(owner)), what, std::move(error));
    });
}

World::~World() {
    ++frameDepth;
    for (auto& o : objectList) {
        if (!o->destroyed && !o->transform().parent()) DestroyNow(*o);
    }
    --frameDepth;
    Purge();
    handleTable->ReleaseAll();
    scheduler.StopAll();
    // Systems go after the objects: components release their physics bodies and renderers in OnDestroy.
    // A system's teardown may still ask for the others: none answers for one already gone.
    while (!systems.empty()) {
        systemLookups.clear();
        systems.pop_back();
    }
    systemLookups.clear();
}

// ---- objects ------------------------------------------------------------------------------------

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    objectList.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objectList.back();
    o.handleSlot = handleTable->Acquire(&o);
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

Component& World::Register(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner = &object;
    c.handleSlot = handleTable->Acquire(static_cast<Component*>(&c));
    if (c.walkedHooks & Component::kFixedUpdateHook) fixedUpdaters.push_back(&c);
    if (c.walkedHooks & Component::kUpdateHook) updaters.push_back(&c);
    if (c.walkedHooks & Component::kLateUpdateHook) lateUpdaters.push_back(&c);
    object.componentList.push_back(std::move(component));
    object.ForgetLookups();
    StructureChanged(object.transform());
    pendingStart.push_back(&c);
    MayStart();
    if (buildDepth > 0) {
        pendingAwake.push_back(&c);
    } else if (object.activeInHierarchy()) {
        // An Awake may destroy its own component (a duplicate manager): the memory must outlive
        // this call and the caller's reference, so freeing waits for the next purge.
        ++hookDepth;
        AwakeAndEnable(c);
        --hookDepth;
    }
    return c;
}

void World::AwakeAndEnable(Component& c) {
    if (c.destroyed) return;
    if (!c.awoken) {
        c.awoken = true;
        MayStart();
        RunHook(c, "Awake", [&] { c.Awake(); });
    }
    if (c.isEnabled && !c.enabledCalled && !c.destroyed && c.owner->activeInHierarchy()) {
        c.enabledCalled = true;
        RunHook(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::SetEnabledState(Component& c, bool active) {
    if (active && !c.enabledCalled) {
        c.enabledCalled = true;
        RunHook(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!active && c.enabledCalled) {
        c.enabledCalled = false;
        RunHook(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::Fault(Component& c, const char* hookName, std::exception_ptr error) {
    // A component already switched off for a fault is not reported again (its OnDisable, or the
    // handler of an event raised meanwhile, failing too).
    if (c.faulted) return;
    c.faulted = true;
    Log::Error(TypeName(typeid(c)), " on \"", c.owner->name, "\" failed in ", hookName, ": ", Log::Describe(error),
               "; the component is switched off");
    scheduler.StopOwner(&c);
    if (c.isEnabled) {
        c.isEnabled = false;
        if (c.awoken && !c.destroyed) SetEnabledState(c, false);
    }
}

void World::ActivationChanged(GameObject& object, bool nowActive) {
    // Only the objects whose own active flag is set change state with their parent. The lists are
    // taken before any hook runs; this call's part of each stack lies from its mark to the end it
    // left, read by index since a nested call may move the storage.
    const std::size_t compsFrom = activationComponents.size();
    for (const auto& c : object.componentList) activationComponents.push_back(c.get());
    const std::size_t compsTo = activationComponents.size();
    for (std::size_t i = compsFrom; i < compsTo; ++i) {
        Component* c = activationComponents[i];
        if (c->destroyed) continue;
        if (nowActive) {
            if (!c->awoken && buildDepth > 0) {
                if (std::find(pendingAwake.begin(), pendingAwake.end(), c) == pendingAwake.end())
                    pendingAwake.push_back(c);
            } else {
                AwakeAndEnable(*c);
            }
        } else {
            if (c->enabledCalled) SetEnabledState(*c, false);
            scheduler.StopOwner(c);
        }
    }
    activationComponents.resize(compsFrom);
    const std::size_t childrenFrom = activationChildren.size();
    for (Transform* child : object.transform().children()) activationChildren.push_back(child);
    const std::size_t childrenTo = activationChildren.size();
    for (std::size_t i = childrenFrom; i < childrenTo; ++i) {
        Transform* child = activationChildren[i];
        if (child->gameObject().active) ActivationChanged(child->gameObject(), nowActive);
    }
    activationChildren.resize(childrenFrom);
}

void World::Destroy(GameObject& object) {
    if (object.destroyed) return;
    if (std::find(destroyQueue.begin(), destroyQueue.end(), &object) == destroyQueue.end())
        destroyQueue.push_back(&object);
    if (!inFrame()) ProcessDestroyQueue();
}

void World::Destroy(Component& component) {
    if (component.destroyed) return;
    componentDestroyQueue.push_back(&component);
    if (!inFrame()) ProcessDestroyQueue();
}

void World::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
    Purge();
}

void World::StructureChanged(Transform& at) {
    ++structureVersion;
    for (Transform* t = &at; t; t = t->parent()) t->treeStamp = structureVersion;
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) object.transform().SetParent(nullptr, true);
    object.keepOnLoad = true;
}

void World::DestroyNow(GameObject& object) {
    if (object.destroyed) return;
    object.destroyed = true;
    StructureChanged(object.transform());
    handleTable->Release(object.handleSlot);
    // The children as they are now (each leaves the list as it goes), on a stack kept for its
    // capacity, read by index since a nested call may move the storage.
    const std::size_t childrenFrom = destroyChildren.size();
    for (Transform* child : object.transform().children()) destroyChildren.push_back(child);
    const std::size_t childrenTo = destroyChildren.size();
    for (std::size_t i = childrenFrom; i < childrenTo; ++i) DestroyNow(destroyChildren[i]->gameObject());
    destroyChildren.resize(childrenFrom);
    for (const auto& c : object.componentList) DestroyComponentNow(*c);
    EachSystem("ObjectDestroyed", [&](System& s) { s.ObjectDestroyed(*this, object); });
    object.transform().DetachFromParent();
    needsPurge = true;
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed) return;
    if (c.enabledCalled) SetEnabledState(c, false);
    scheduler.StopOwner(&c);
    if (c.awoken) RunHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    c.destroyed = true;
    c.owner->ForgetLookups();
    StructureChanged(c.owner->transform());
    handleTable->Release(c.handleSlot);
    // Its event handlers end with it, even in the middle of a raise.
    c.subscriptions.clear();
    needsPurge = true;
}

void World::ProcessDestroyQueue() {
    // Destroying can queue more (an OnDestroy that destroys another object); drain until empty.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        auto objects = std::exchange(destroyQueue, {});
        auto comps = std::exchange(componentDestroyQueue, {});
        for (Component* c : comps) DestroyComponentNow(*c);
        for (GameObject* o : objects) DestroyNow(*o);
        // The batches' storage goes back to the queues nothing joined meanwhile, so that the
        // next frame's destroys (a coin taken, a circle gone) do not allocate.
        objects.clear();
        comps.clear();
        if (destroyQueue.empty()) destroyQueue.swap(objects);
        if (componentDestroyQueue.empty()) componentDestroyQueue.swap(comps);
    }
    Purge();
}

void World::Purge() {
    if (!needsPurge || inFrame() || hookDepth > 0) return;
    needsPurge = false;
    auto dead = [](Component* c) { return c == nullptr || c->destroyed; };
    std::erase_if(pendingStart, dead);
    std::erase_if(pendingAwake, dead);
    std::erase_if(fixedUpdaters, dead);
    std::erase_if(updaters, dead);
    std::erase_if(lateUpdaters, dead);
    for (auto& o : objectList) {
        if (o->destroyed) continue;
        std::erase_if(o->componentList, [](const auto& c) { return c->destroyed; });
    }
    std::erase_if(objectList, [](const auto& o) { return o->destroyed; });
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objectList) {
        if (!o->destroyed && o->name == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objectList) {
        if (!o->destroyed && o->tag == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objectList) {
        if (!o->destroyed && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

std::size_t World::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objectList.begin(), objectList.end(), [](const auto& o) { return !o->destroyed; }));
}

// ---- templates and scenes -----------------------------------------------------------------------

void World::RegisterTemplate(std::string name, Recipe recipe) { templates[std::move(name)] = std::move(recipe); }

bool World::HasTemplate(std::string_view name) const { return templates.contains(std::string(name)); }

GameObject& World::Instantiate(std::string_view templateName, Transform* parent) {
    auto it = templates.find(std::string(templateName));
    if (it == templates.end()) throw std::runtime_error("unknown template \"" + std::string(templateName) + "\"");
    // Copy: the recipe may register templates itself, which can rehash the map.
    Recipe recipe = it->second;
    return Instantiate(recipe, parent);
}

GameObject& World::Instantiate(std::string_view templateName, Transform* parent, const glm::vec3& position,
                               const glm::quat& rotation) {
    auto it = templates.find(std::string(templateName));
    if (it == templates.end()) throw std::runtime_error("unknown template \"" + std::string(templateName) + "\"");
    Recipe recipe = it->second;
    return Instantiate(
        [&recipe, &position, &rotation](World& w, Transform* p) -> GameObject& {
            GameObject& root = recipe(w, p);
            root.transform().SetLocalPosition(position);
            root.transform().SetLocalRotation(rotation);
            return root;
        },
        parent);
}

GameObject& World::Instantiate(const Recipe& recipe, Transform* parent) {
    BeginBuild();
    GameObject* root = nullptr;
    try {
        root = &recipe(*this, parent);
    } catch (...) {
        EndBuild();
        throw;
    }
    EndBuild();
    return *root;
}

void World::EndBuild() {
    if (--buildDepth > 0) return;
    // Awake may build more objects; those are appended and handled by this same loop.
    for (std::size_t i = 0; i < pendingAwake.size(); ++i) {
        Component* c = pendingAwake[i];
        if (!c->destroyed && c->owner->activeInHierarchy()) AwakeAndEnable(*c);
    }
    pendingAwake.clear();
}

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return scenes.contains(std::string(name)); }

void World::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("Scene \"", name, "\" is not registered");
        return;
    }
    pendingLoads.emplace_back(std::string(name), mode);
}

bool World::IsSceneLoaded(std::string_view name) const {
    return std::find(sceneNames.begin(), sceneNames.end(), name) != sceneNames.end();
}

void World::ProcessSceneLoads() {
    auto loads = std::exchange(pendingLoads, {});
    for (auto& [name, mode] : loads) {
        if (mode == LoadSceneMode::Single) {
            std::vector<GameObject*> roots;
            for (auto& o : objectList) {
                if (!o->destroyed && !o->transform().parent() && !o->keepOnLoad) roots.push_back(o.get());
            }
            for (GameObject* o : roots) DestroyNow(*o);
            sceneNames.clear();
            clock.levelLoadTime = clock.time;
        }
        sceneNames.push_back(name);
        SceneBuilder builder = scenes[name];
        BeginBuild();
        try {
            builder(*this);
        } catch (...) {
            EndBuild();
            throw;
        }
        EndBuild();
    }
}

// ---- frame loop ---------------------------------------------------------------------------------

template <class F>
void World::Walk(const std::vector<Component*>& list, const char* hookName, F&& call) {
    // Components added during the walk are appended and have not started, so they are skipped;
    // by index, since an append may move the list.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->started && !c->destroyed && c->isEnabled && c->owner->activeInHierarchy())
            RunHook(*c, hookName, [&] { call(*c); });
    }
}

template <class F>
void World::EachSystem(const char* phase, F&& call) {
    // By index over the systems present when the phase begins: a system added meanwhile (the
    // lazy `Of(world)` helpers, from a hook or a contact callback) grows the list, which may move
    // it, and takes part from the next phase that walks the systems.
    const std::size_t count = systems.size();
    for (std::size_t i = 0; i < count; ++i) {
        System& s = *systems[i];
        try {
            call(s);
        } catch (...) {
            // A hook called by the system itself (a contact callback) failed; the rest of that
            // system's work for this phase is lost, the frame goes on.
            Log::Error(TypeName(typeid(s)), " failed in ", phase, ": ", Log::Describe(std::current_exception()));
        }
    }
}

void World::RunStarts() {
    // A component waiting to start (disabled, or on an inactive object: a rig's bone colliders, the
    // hidden screens' widgets, a thousand of them at level 11) can only become ready by being
    // awoken, enabled or activated; until one of those or a new component, there is nothing to
    // look at.
    if (!startsMayRun) return;
    startsMayRun = false;
    // The two lists trade places each frame, so components that wait (disabled, never started)
    // cost no allocation frame after frame.
    std::vector<Component*>& batch = startBatch;
    batch.swap(pendingStart);
    for (Component* c : batch) {
        if (c->destroyed || c->started) continue;
        if (c->awoken && c->isActiveAndEnabled()) {
            c->started = true;
            RunHook(*c, "Start", [&] { c->Start(); });
        } else {
            pendingStart.push_back(c);
        }
    }
    batch.clear();
}

void World::Tick(float realDeltaTime) {
    {
        FrameScope frame(frameDepth);
        const float dt = std::clamp(realDeltaTime, 0.0f, clock.maximumDeltaTime);
        clock.unscaledDeltaTime = dt;
        clock.frameDeltaTime = dt * clock.timeScale;
        clock.unscaledTime += dt;
        clock.time += clock.frameDeltaTime;
        ++clock.frameCount;

        ProcessSceneLoads();
        EachSystem("BeginFrame", [&](System& s) { s.BeginFrame(*this); });
        RunStarts();

        // Inside a step `time` reads the fixed clock, as the code run there expects; the frame's
        // time comes back after the last step.
        const double frameTime = clock.time;
        // Tiny slack: 1/60 s frames must give exactly 50 steps of 0.02 s per second despite rounding.
        fixedAccumulator += clock.frameDeltaTime;
        while (clock.fixedDeltaTime > 0.0f && fixedAccumulator + 1e-7 >= clock.fixedDeltaTime) {
            const float step = clock.fixedDeltaTime;
            fixedAccumulator -= step;
            ++clock.fixedStepCount;
            clock.fixedTime += step;
            clock.time = clock.fixedTime;
            clock.inFixedStep = true;
            Walk(fixedUpdaters, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
            scheduler.ResumeFixed();
            EachSystem("FixedStep", [&](System& s) { s.FixedStep(*this, step); });
            clock.inFixedStep = false;
        }
        clock.time = frameTime;
        if (fixedAccumulator < 0.0) fixedAccumulator = 0.0;

        Walk(updaters, "Update", [](Component& c) { c.Update(); });
        scheduler.ResumeFrame();
        EachSystem("UpdateTweens", [&](System& s) { s.UpdateTweens(*this); });
        EachSystem("UpdateAnimation", [&](System& s) { s.UpdateAnimation(*this); });
        Walk(lateUpdaters, "LateUpdate", [](Component& c) { c.LateUpdate(); });
        EachSystem("Render", [&](System& s) { s.Render(*this); });
    }
    ProcessDestroyQueue();
    Purge();
}

}  // namespace engine
