#pragma once
// The world: every object, the scenes and templates that build them, the engine systems, the
// clocks, the random generator and the frame loop.
//
// One frame (Tick):
//   pending scene loads -> systems' BeginFrame (input) -> Start of components created since the
//   last frame -> fixed steps (FixedUpdate, sequences waiting for a step, systems' FixedStep:
//   physics and its contact callbacks) -> Update -> sequences -> tweens -> animation ->
//   LateUpdate -> Render -> deferred destroys.
// Inside a fixed step `time` reads the fixed clock (time == fixedTime); after the steps it reads
// the frame's time again.
// The walks survive changes made by what they call:
//   - the scene loads pending at the top of a frame all build, every Awake and OnEnable of every
//     one of them, before that same frame's Starts: their components start in the frame the
//     loads complete (a level's Start already finds the interface loaded beside it);
//   - components created anywhere else during a frame start on the next one;
//   - Destroy takes effect at the end of the frame; DestroyImmediate runs the object's OnDestroy
//     at once (its handles read null, its subscriptions end) but frees its memory only when no
//     walk is under way;
//   - a system added during a frame takes part from the next phase that walks the systems (one
//     added in a contact callback gets this frame's tweens, animation and render, not the rest
//     of this step).
// An exception out of a hook or a sequence switches its component off (RunHook, Fault); one out of
// a system loses the rest of that system's phase. Either way the frame goes on.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class World {
public:
    // A template: builds an object tree under `parent` (may be null) and returns its root.
    using Recipe = std::function<GameObject&(World&, Transform* parent)>;
    // A scene: creates the objects of the scene.
    using SceneBuilder = std::function<void(World&)>;

    explicit World(std::uint32_t seed = 5489u);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return clock; }
    const Time& time() const { return clock; }
    Random& random() { return rng; }
    CoroutineScheduler& coroutines() { return scheduler; }

    // ---- objects
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    // Keeps a root object (and its subtree) alive across single scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Active objects only, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // FindObjectsOfType's answer without the copy, for a caller that looks often (the bot, once a
    // frame for each button it might tap). The world keeps it until a component is added or
    // destroyed, an object is destroyed, or an object's activeInHierarchy flips; the list read
    // stays valid until then, so a walk over it must not change any of those.
    template <class T>
    const std::vector<T*>& ObjectsOfType(bool includeInactive = false) const;
    // Counts the changes that can alter what the FindObjectsOfType family answers (those above),
    // and the moves of an object to another parent. Each is also stamped on the objects above it
    // (Transform::treeChangedAt), for whoever cares about one subtree only.
    std::uint64_t structureChanges() const { return structureVersion; }
    std::size_t objectCount() const;

    // ---- templates
    void RegisterTemplate(std::string name, Recipe recipe);
    bool HasTemplate(std::string_view name) const;
    // Runs the recipe; the new components' Awake and OnEnable run after the whole tree exists.
    // Throws std::runtime_error naming the template when it is not registered.
    GameObject& Instantiate(std::string_view templateName, Transform* parent = nullptr);
    // The same, with the new root placed at `position` and turned to `rotation` (local to
    // `parent`) before any Awake of the new tree runs.
    GameObject& Instantiate(std::string_view templateName, Transform* parent, const glm::vec3& position,
                            const glm::quat& rotation);
    // Runs `recipe` as a template is run (a copy of a live object, a template file's builder).
    GameObject& Instantiate(const Recipe& recipe, Transform* parent = nullptr);

    // ---- scenes
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Completes at the start of the next frame. Single replaces every object not kept on load.
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    bool IsSceneLoaded(std::string_view name) const;
    const std::vector<std::string>& loadedScenes() const { return sceneNames; }

    // ---- systems
    template <class T, class... A>
    T& AddSystem(A&&... args);
    template <class T>
    T* GetSystem() const;

    // ---- frame loop
    void Tick(float realDeltaTime);
    // Calls one hook of `component` (`hookName` names it in the log). An exception out of it is a
    // fault: one error line names the component's type, its object and the hook, and the
    // component is switched off (disabled, its sequences stopped) until something enables it
    // again. The frame loop routes every hook it calls through here; systems that call hooks
    // themselves (contact callbacks) should too.
    template <class F>
    void RunHook(Component& component, const char* hookName, F&& call);
    void Fault(Component& component, const char* hookName, std::exception_ptr error);
    bool inFrame() const { return frameDepth > 0; }
    void RequestQuit() { quit = true; }
    bool quitRequested() const { return quit; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    template <class T>
    friend Handle<T> MakeHandle(T& target);

    Component& Register(GameObject& object, std::unique_ptr<Component> component);
    void AwakeAndEnable(Component& c);
    void SetEnabledState(Component& c, bool active);
    void ActivationChanged(GameObject& object, bool nowActive);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void ProcessDestroyQueue();
    void Purge();
    void ProcessSceneLoads();
    void RunStarts();
    void BeginBuild() { ++buildDepth; }
    // A change of structure at `at`: counted, and stamped on `at` and every object above it.
    void StructureChanged(Transform& at);
    // Something may have made a component ready to start (added, awoken, enabled, its object made
    // active): the next RunStarts looks at those waiting.
    void MayStart() { startsMayRun = true; }
    void EndBuild();
    template <class F>
    void Walk(const std::vector<Component*>& list, const char* hookName, F&& call);
    template <class F>
    void EachSystem(const char* phase, F&& call);

    // Shared with every handle made in this world, so a handle outliving the world reads null.
    std::shared_ptr<HandleTable> handleTable = std::make_shared<HandleTable>();
    Time clock;
    Random rng;
    CoroutineScheduler scheduler{clock};
    std::vector<std::unique_ptr<System>> systems;
    // GetSystem's answers by the type asked for (null answers too): the engine's lazy `Of(world)`
    // helpers ask each frame, many times. Forgotten when a system is added or removed.
    struct SystemLookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;  // the answer as the T* it was
    };
    mutable std::vector<SystemLookup> systemLookups;
    std::vector<std::unique_ptr<GameObject>> objectList;
    // The components whose class defines each walked hook, in creation order; destroyed ones
    // stay (skipped) until the purge that frees them.
    std::vector<Component*> fixedUpdaters, updaters, lateUpdaters;
    std::vector<Component*> pendingStart;
    std::vector<Component*> startBatch;    // RunStarts' working list, kept for its capacity
    bool startsMayRun = false;             // see MayStart
    std::vector<Component*> pendingAwake;  // components created while a template or scene builds
    // ActivationChanged's working lists, used as stacks (a hook it calls may switch objects too)
    // and kept for their capacity, so that SetActive does not allocate.
    std::vector<Component*> activationComponents;
    std::vector<Transform*> activationChildren;
    std::vector<Transform*> destroyChildren;  // DestroyNow's stack of children, kept like those
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    std::unordered_map<std::string, Recipe> templates;
    std::unordered_map<std::string, SceneBuilder> scenes;
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads;
    std::vector<std::string> sceneNames;
    // ObjectsOfType's answers, one for each type and activity asked for, each with the count of
    // structure changes it was walked at.
    struct TypeQueryBase {
        virtual ~TypeQueryBase() = default;
        const std::type_info* type = nullptr;
        bool includeInactive = false;
        std::uint64_t walkedAt = 0;
    };
    template <class T>
    struct TypeQuery final : TypeQueryBase {
        std::vector<T*> found;
    };
    mutable std::vector<std::unique_ptr<TypeQueryBase>> typeQueries;
    std::uint64_t structureVersion = 1;  // a new query (walked at 0) always walks
    double fixedAccumulator = 0.0;
    int buildDepth = 0;
    int frameDepth = 0;
    bool needsPurge = false;
    int hookDepth = 0;  // > 0 while a component added outside a frame runs its Awake
    bool quit = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    const std::vector<T*>& all = ObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    return ObjectsOfType<T>(includeInactive);
}

template <class T>
const std::vector<T*>& World::ObjectsOfType(bool includeInactive) const {
    const std::type_info* type = &typeid(T);
    TypeQuery<T>* query = nullptr;
    for (const auto& q : typeQueries) {
        if (q->type == type && q->includeInactive == includeInactive) {
            query = static_cast<TypeQuery<T>*>(q.get());
            break;
        }
    }
    if (!query) {
        auto made = std::make_unique<TypeQuery<T>>();
        made->type = type;
        made->includeInactive = includeInactive;
        query = made.get();
        typeQueries.push_back(std::move(made));
    }
    if (query->walkedAt != structureVersion) {
        // Objects in creation order, each one's components in the order they were added.
        query->found.clear();
        for (const auto& o : objectList) {
            if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (const auto& c : o->components()) {
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) query->found.push_back(t);
            }
        }
        query->walkedAt = structureVersion;
    }
    return query->found;
}

template <class F>
void World::RunHook(Component& component, const char* hookName, F&& call) {
    try {
        call();
    } catch (...) {
        Fault(component, hookName, std::current_exception());
    }
}

template <class T, class... A>
T& World::AddSystem(A&&... args) {
    auto system = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *system;
    systems.push_back(std::move(system));
    systemLookups.clear();  // an answer of none may have changed
    return ref;
}

template <class T>
T* World::GetSystem() const {
    const std::type_info* type = &typeid(T);
    for (const SystemLookup& l : systemLookups) {
        if (l.type == type) return static_cast<T*>(l.found);
    }
    T* answer = nullptr;
    for (const auto& s : systems) {
        if (auto* t = dynamic_cast<T*>(s.get())) {
            answer = t;
            break;
        }
    }
    systemLookups.push_back(SystemLookup{type, static_cast<void*>(answer)});
    return answer;
}

}  // namespace engine
