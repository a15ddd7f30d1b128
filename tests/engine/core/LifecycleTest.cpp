// Hook order, deferred and immediate destruction, activation and scene loads, and what the
// frame loop allocates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes every hook it receives into a shared journal as "name:Hook".
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::vector<std::string>& journal;
    std::string label;

private:
    void Note(const char* hook) { journal.push_back(label + ":" + hook); }
};

// Runs a callback once, on its first Update.
class OnFirstUpdate : public Component {
public:
    explicit OnFirstUpdate(std::function<void()> fn) : fn(std::move(fn)) {}
    void Update() override {
        if (fn) std::exchange(fn, {})();
    }
    std::function<void()> fn;
};

std::vector<std::string> Without(const std::vector<std::string>& journal, const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& e : journal) {
        if (!e.ends_with(":" + hook)) out.push_back(e);
    }
    return out;
}

}  // namespace

TEST(Lifecycle, NewObjectRunsHooksInOrder) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports hooks
    World world;
    world.CreateGameObject("a").AddComponent<Recorder>(j, "a");
    EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    j.clear();
    world.Tick(kFrame);  // 1/60 s: no physics step yet (0.02 s)
    EXPECT_EQ(j, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    j.clear();
    world.Tick(kFrame);  // accumulated 2/60 s >= 0.02 s: one step, before Update
    EXPECT_EQ(j, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST(Lifecycle, TemplateBuiltMidFrameAwakesWholeTreeAndStartsNextFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports hooks
    World world;
    bool siblingSeenInAwake = false;
    struct Probe : Component {
        bool* seen;
        explicit Probe(bool* s) : seen(s) {}
        void Awake() override { *seen = transform().parent() && transform().parent()->Find("second") != nullptr; }
    };
    world.RegisterTemplate("pair", [&](World& w, Transform* parent) -> GameObject& {
        GameObject& root = w.CreateGameObject("pair", parent);
        root.AddComponent<Recorder>(j, "root");
        GameObject& first = w.CreateGameObject("first", &root.transform());
        first.AddComponent<Probe>(&siblingSeenInAwake);
        // Nothing may have awoken yet: the recipe has not finished building the tree.
        EXPECT_TRUE(j.empty());
        w.CreateGameObject("second", &root.transform()).AddComponent<Recorder>(j, "second");
        return root;
    });
    world.CreateGameObject("spawner").AddComponent<OnFirstUpdate>([&] { world.Instantiate("pair"); });
    world.Tick(kFrame);
    EXPECT_TRUE(siblingSeenInAwake);
    EXPECT_EQ(j, (std::vector<std::string>{"root:Awake", "root:OnEnable", "second:Awake", "second:OnEnable"}));
    j.clear();
    world.Tick(kFrame);
    EXPECT_EQ(Without(j, "FixedUpdate"),
              (std::vector<std::string>{"root:Start", "second:Start", "root:Update", "second:Update", "root:LateUpdate",
                                        "second:LateUpdate"}));
    EXPECT_THROW(world.Instantiate("missing"), std::runtime_error);
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports hooks
    World world;
    GameObject& victim = world.CreateGameObject("victim");
    victim.AddComponent<Recorder>(j, "victim");
    world.Tick(kFrame);
    j.clear();
    world.CreateGameObject("killer").AddComponent<OnFirstUpdate>([&] {
        world.Destroy(victim);
        EXPECT_NE(world.Find("victim"), nullptr);  // still there until the frame ends
    });
    world.Tick(kFrame);  // the victim still gets its Update and LateUpdate of this frame
    EXPECT_EQ(world.Find("victim"), nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"victim:FixedUpdate", "victim:Update", "victim:LateUpdate",
                                           "victim:OnDisable", "victim:OnDestroy"}));
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(Lifecycle, DestroyImmediateFromAHandlerLeavesTheWalkSafe) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports hooks
    World world;
    Event<> rebuild;
    // The trigger walks first; the handler tears the level down and builds a new one while the
    // Update walk is under way, before the old part's turn.
    world.CreateGameObject("trigger").AddComponent<OnFirstUpdate>([&] { rebuild.Raise(); });
    GameObject* level = &world.CreateGameObject("level");
    world.CreateGameObject("part", &level->transform()).AddComponent<Recorder>(j, "part");
    auto sub = rebuild.Connect([&] {
        world.DestroyImmediate(*level);
        level = &world.CreateGameObject("level");
        world.CreateGameObject("part2", &level->transform()).AddComponent<Recorder>(j, "part2");
    });
    j.clear();
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(j, (std::vector<std::string>{"part:Start", "part:OnDisable", "part:OnDestroy", "part2:Awake",
                                           "part2:OnEnable"}));
    EXPECT_EQ(world.Find("part"), nullptr);
    j.clear();
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Without(j, "FixedUpdate"), (std::vector<std::string>{"part2:Start", "part2:Update", "part2:LateUpdate"}));
}

// A second instance of a one-per-run manager removes itself in Awake. Added outside a frame,
// the component must still be alive when AddComponent returns, and gone after the next frame.
class RemovesItselfOnAwake : public Component {
public:
    explicit RemovesItselfOnAwake(int& destroyedCount) : destroyed(destroyedCount) {}
    void Awake() override { world().Destroy(*this); }
    void OnDestroy() override { ++destroyed; }
    void Update() override { ADD_FAILURE() << "a destroyed component was updated"; }

private:
    int& destroyed;
};

TEST(Lifecycle, AComponentDestroyedInItsOwnAwakeOutsideAFrameStaysValidUntilThePurge) {
    int destroyed = 0;
    World world;
    GameObject& host = world.CreateGameObject("host");
    RemovesItselfOnAwake& added = host.AddComponent<RemovesItselfOnAwake>(destroyed);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(&added.gameObject(), &host);  // under ASan a freed component fails here
    EXPECT_EQ(host.GetComponent<RemovesItselfOnAwake>(), nullptr);
    world.Tick(kFrame);
    EXPECT_EQ(destroyed, 1);
}

TEST(Lifecycle, ComponentsWaitingToStartCostNoAllocationPerFrame) {
    std::vector<std::string> j;
    World world;
    for (int i = 0; i < 20; ++i) {
        // A rig's bone colliders: added disabled, started only when the ragdoll turns them on.
        world.CreateGameObject("bone").AddComponent<Recorder>(j, "bone").SetEnabled(false);
    }
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) world.Tick(kFrame);
              }),
              0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "bone:Start"), 0) << "a disabled component does not start";
}

// A component type, another derived from it, and a mixin that is no component at all.
struct Part : engine::Component {};
struct SpecialPart : Part {};
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct ListeningPart : engine::Component, Listener {};

namespace {

// Counts its OnDestroy calls into a shared tally.
class Tallied : public Component {
public:
    explicit Tallied(int& destroyed) : destroyed(destroyed) {}
    void OnDestroy() override { ++destroyed; }
    int& destroyed;
};

// Destroys its object, with the children it holds, in the Update of a given frame (a coin at the
// end of its pickup animation), and a component of its own the frame before.
class GoesOnFrame : public Component {
public:
    explicit GoesOnFrame(std::uint64_t frame) : frame(frame) {}
    void Update() override {
        if (world().time().frameCount + 1 == frame) {
            if (Component* other = gameObject().GetComponent<Tallied>()) world().Destroy(*other);
        }
        if (world().time().frameCount == frame) world().Destroy(gameObject());
    }
    std::uint64_t frame;
};

}  // namespace

TEST(Lifecycle, ObjectsDestroyedFrameAfterFrameCostNoAllocation) {
    int destroyed = 0;
    World world;
    // A level before this one, built and torn down: the world has held this many objects already.
    GameObject& earlier = world.CreateGameObject("earlier");
    for (int i = 0; i < 40; ++i) world.CreateGameObject("piece", &earlier.transform());
    world.DestroyImmediate(earlier);
    for (std::uint64_t at = 3; at <= 13; at += 2) {
        GameObject& coin = world.CreateGameObject("coin");
        coin.AddComponent<GoesOnFrame>(at);
        coin.AddComponent<Tallied>(destroyed);
        world.CreateGameObject("model", &coin.transform());
        world.CreateGameObject("sparks", &coin.transform()).AddComponent<Tallied>(destroyed);
    }
    ASSERT_EQ(world.objectCount(), 18u);
    for (int i = 0; i < 4; ++i) world.Tick(kFrame);  // the first coin goes
    ASSERT_EQ(world.objectCount(), 15u);
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) world.Tick(kFrame);
              }),
              0);
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(destroyed, 12) << "each coin's own component the frame before, its sparks with it";
}

TEST(Lifecycle, GetComponentAnswersFollowComponentsAddedAndDestroyed) {
    engine::World world;
    engine::GameObject& o = world.CreateGameObject("Object");
    EXPECT_EQ(o.GetComponent<Part>(), nullptr);
    EXPECT_EQ(o.GetComponent<Listener>(), nullptr);
    SpecialPart& special = o.AddComponent<SpecialPart>();
    EXPECT_EQ(o.GetComponent<Part>(), &special) << "an answer of none is forgotten once a component comes";
    EXPECT_EQ(o.GetComponent<SpecialPart>(), &special);
    ListeningPart& listening = o.AddComponent<ListeningPart>();
    EXPECT_EQ(o.GetComponent<Listener>(), static_cast<Listener*>(&listening)) << "a cast across bases";
    EXPECT_EQ(o.GetComponent<ListeningPart>(), &listening);
    Part& plain = o.AddComponent<Part>();
    EXPECT_EQ(o.GetComponent<Part>(), &special) << "the first that fits";
    world.Destroy(special);  // outside a frame: at once
    EXPECT_EQ(o.GetComponent<Part>(), &plain);
    EXPECT_EQ(o.GetComponent<SpecialPart>(), nullptr);
    // More types asked for than the object keeps answers of, then the first ones again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o.GetComponent<engine::Component>(), static_cast<engine::Component*>(&listening));
        EXPECT_EQ(o.GetComponent<Listener>(), static_cast<Listener*>(&listening));
        EXPECT_EQ(o.GetComponent<SpecialPart>(), nullptr);
        EXPECT_EQ(o.GetComponent<ListeningPart>(), &listening);
        EXPECT_EQ(o.GetComponent<Part>(), &plain);
    }
}

// The world keeps each type's answer between changes: every change that alters the answer must
// be seen, in objects' creation order and each object's component order, as a fresh walk gives.
TEST(Lifecycle, ObjectsOfTypeFollowEveryChangeThatAltersTheAnswer) {
    using Names = std::vector<std::string>;
    engine::World world;
    engine::GameObject& first = world.CreateGameObject("first");
    engine::GameObject& parent = world.CreateGameObject("parent");
    engine::GameObject& child = world.CreateGameObject("child", &parent.transform());
    engine::GameObject& loose = world.CreateGameObject("loose");
    Part& childPart = child.AddComponent<Part>();
    loose.AddComponent<Part>();
    // The owners' names of what the world answers, active objects only and all of them.
    auto owners = [&](bool includeInactive) {
        Names out;
        for (const Part* p : world.ObjectsOfType<Part>(includeInactive)) out.push_back(p->gameObject().name);
        return out;
    };
    struct Step {
        const char* change;
        std::function<void()> make;
        Names active;
        Names anyState;
    };
    const std::vector<Step> steps = {
        {"nothing yet", [] {}, {"child", "loose"}, {"child", "loose"}},
        {"a component added to an older object, which comes first",
         [&] { first.AddComponent<SpecialPart>(); },
         {"first", "child", "loose"},
         {"first", "child", "loose"}},
        {"a parent switched off", [&] { parent.SetActive(false); }, {"first", "loose"}, {"first", "child", "loose"}},
        {"an object moved under the inactive parent",
         [&] { loose.transform().SetParent(&parent.transform()); },
         {"first"},
         {"first", "child", "loose"}},
        {"the parent switched on again",
         [&] { parent.SetActive(true); },
         {"first", "child", "loose"},
         {"first", "child", "loose"}},
        {"a component destroyed", [&] { world.Destroy(childPart); }, {"first", "loose"}, {"first", "loose"}},
        {"an object destroyed", [&] { world.Destroy(first); }, {"loose"}, {"loose"}},
    };
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(owners(false), step.active) << step.change;
        EXPECT_EQ(owners(true), step.anyState) << step.change << " (inactive objects too)";
        const Part* found = world.FindObjectOfType<Part>();
        EXPECT_EQ(found ? found->gameObject().name : "none", step.active.front()) << step.change;
    }
}

// The world walks each hook over only the components whose class has it: a class that keeps its
// hooks private, one that inherits them, and one with a single hook must all still be called.
struct HookCounts {
    int fixedUpdate = 0, update = 0, lateUpdate = 0;
    bool operator==(const HookCounts&) const = default;
};
void PrintTo(const HookCounts& n, std::ostream* os) {
    *os << n.fixedUpdate << " FixedUpdate, " << n.update << " Update, " << n.lateUpdate << " LateUpdate";
}
class PrivateHooks : public engine::Component {
public:
    explicit PrivateHooks(HookCounts& counts) : counts(counts) {}

private:
    void FixedUpdate() override { ++counts.fixedUpdate; }
    void Update() override { ++counts.update; }
    void LateUpdate() override { ++counts.lateUpdate; }
    HookCounts& counts;
};
class InheritedHooks : public PrivateHooks {
public:
    using PrivateHooks::PrivateHooks;
};
class LateOnly : public engine::Component {
public:
    explicit LateOnly(HookCounts& counts) : counts(counts) {}
    void LateUpdate() override { ++counts.lateUpdate; }
    HookCounts& counts;
};

TEST(Lifecycle, EveryClassThatHasAWalkedHookIsCalled) {
    struct Case {
        const char* what;
        std::function<void(engine::GameObject&, HookCounts&)> add;
        HookCounts after;  // three frames of 0.02 s, one fixed step each
    };
    const std::vector<Case> cases = {
        {"private hooks", [](engine::GameObject& o, HookCounts& n) { o.AddComponent<PrivateHooks>(n); }, {3, 3, 3}},
        {"inherited hooks", [](engine::GameObject& o, HookCounts& n) { o.AddComponent<InheritedHooks>(n); }, {3, 3, 3}},
        {"one hook", [](engine::GameObject& o, HookCounts& n) { o.AddComponent<LateOnly>(n); }, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        engine::World world;
        HookCounts counts;
        c.add(world.CreateGameObject("host"), counts);
        for (int frame = 0; frame < 3; ++frame) world.Tick(world.time().fixedDeltaTime);
        EXPECT_EQ(counts, c.after) << c.what;
    }
}

// Components waiting to start are looked at again only after something that can make one ready:
// each way must start it on the next frame, after quiet frames in which nothing changed.
TEST(Lifecycle, AWaitingComponentStartsOnTheFrameAfterItBecomesReady) {
    struct Case {
        const char* what;
        // Makes `waiting` wait (on `object`, under the active `parent`), then makes it ready.
        std::function<void(engine::GameObject&parent, engine::GameObject&object, engine::Component&waiting)> wait,
            ready;
    };
    const std::vector<Case> cases = {
        {"enabled", [](auto&, auto&, engine::Component& c) { c.SetEnabled(false); },
         [](auto&, auto&, engine::Component& c) { c.SetEnabled(true); }},
        {"its object switched on", [](auto&, engine::GameObject& o, auto&) { o.SetActive(false); },
         [](auto&, engine::GameObject& o, auto&) { o.SetActive(true); }},
        {"its parent switched on", [](engine::GameObject& p, auto&, auto&) { p.SetActive(false); },
         [](engine::GameObject& p, auto&, auto&) { p.SetActive(true); }},
        {"moved out from under an inactive object",
         [](engine::GameObject& p, engine::GameObject& o, auto&) {
             o.transform().SetParent(&p.transform());
             p.SetActive(false);
         },
         [](auto&, engine::GameObject& o, auto&) { o.transform().SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> j;
        engine::World world;
        engine::GameObject& parent = world.CreateGameObject("parent");
        engine::GameObject& object = world.CreateGameObject("object", &parent.transform());
        world.CreateGameObject("started").AddComponent<Recorder>(j, "started");
        Recorder& waiting = object.AddComponent<Recorder>(j, "waiting");
        c.wait(parent, object, waiting);
        for (int frame = 0; frame < 3; ++frame) world.Tick(kFrame);
        EXPECT_EQ(std::count(j.begin(), j.end(), "waiting:Start"), 0) << c.what;
        c.ready(parent, object, waiting);
        j.clear();
        world.Tick(kFrame);
        EXPECT_EQ(std::count(j.begin(), j.end(), "waiting:Start"), 1) << c.what;
    }
}

TEST(Lifecycle, DeactivationDisablesTheSubtreeAndDefersAwake) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports hooks
    World world;
    GameObject& parent = world.CreateGameObject("parent");
    GameObject& child = world.CreateGameObject("child", &parent.transform());
    child.AddComponent<Recorder>(j, "child");
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(world.Find("child"), nullptr);
    EXPECT_EQ(parent.transform().FindDeep("child"),
              &child.transform());  // inactive objects can be found below a parent

    GameObject& sleeper = world.CreateGameObject("sleeper", &parent.transform());
    sleeper.AddComponent<Recorder>(j, "sleeper");  // inactive parent: no Awake yet
    world.Tick(kFrame);
    EXPECT_EQ(j, (std::vector<std::string>{"child:Awake", "child:OnEnable", "child:OnDisable"}));
    j.clear();
    parent.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"child:OnEnable", "sleeper:Awake", "sleeper:OnEnable"}));
    j.clear();
    world.Tick(kFrame);
    EXPECT_EQ(Without(Without(j, "FixedUpdate"), "LateUpdate"),
              (std::vector<std::string>{"child:Start", "sleeper:Start", "child:Update", "sleeper:Update"}));
}

TEST(Lifecycle, SceneLoadsReplaceAddAndKeep) {
    World world;
    world.RegisterScene("boot", [](World& w) {
        w.DontDestroyOnLoad(w.CreateGameObject("loader"));
        w.CreateGameObject("bootOnly");
    });
    world.RegisterScene("Gameplay", [](World& w) { w.CreateGameObject("court"); });
    world.RegisterScene("UI", [](World& w) { w.CreateGameObject("canvas"); });
    world.LoadScene("boot");
    EXPECT_EQ(world.Find("loader"), nullptr);  // loads complete on the next frame
    world.Tick(kFrame);
    world.LoadScene("Gameplay");
    world.LoadScene("UI", LoadSceneMode::Additive);
    world.Tick(kFrame);
    EXPECT_NE(world.Find("loader"), nullptr);
    EXPECT_EQ(world.Find("bootOnly"), nullptr);
    EXPECT_NE(world.Find("court"), nullptr);
    EXPECT_NE(world.Find("canvas"), nullptr);
    EXPECT_EQ(world.loadedScenes(), (std::vector<std::string>{"Gameplay", "UI"}));
}

TEST(Lifecycle, ScenesLoadedTogetherAwakeEverythingThenStartInTheFrameTheyComplete) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports hooks
    World world;
    // A level's start reaches the start screen; the game manager's start needs the screen manager.
    struct NeedsScreens : Recorder {
        using Recorder::Recorder;
        bool foundScreens = false;
        void Start() override {
            Recorder::Start();
            foundScreens = world().Find("screens") != nullptr;
        }
    };
    NeedsScreens* level = nullptr;
    world.RegisterScene("Gameplay", [&](World& w) {
        level = &w.CreateGameObject("level").AddComponent<NeedsScreens>(j, "level");
        w.CreateGameObject("manager").AddComponent<Recorder>(j, "manager");
    });
    world.RegisterScene("UI", [&](World& w) { w.CreateGameObject("screens").AddComponent<Recorder>(j, "screens"); });
    // The boot's loader asks for both from its Start; they complete together at the next frame.
    world.CreateGameObject("loader").AddComponent<OnFirstUpdate>([&] {
        world.LoadScene("Gameplay");
        world.LoadScene("UI", LoadSceneMode::Additive);
    });
    world.Tick(kFrame);
    j.clear();
    world.Tick(kFrame);
    EXPECT_EQ(
        Without(Without(Without(j, "Update"), "LateUpdate"), "FixedUpdate"),
        (std::vector<std::string>{"level:Awake", "level:OnEnable", "manager:Awake", "manager:OnEnable", "screens:Awake",
                                  "screens:OnEnable", "level:Start", "manager:Start", "screens:Start"}));
    EXPECT_EQ(std::count(j.begin(), j.end(), "screens:Update"), 1) << "they start, and update, in that frame";
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->foundScreens);
}
