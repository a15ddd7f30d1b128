// One whole frame, journaled: every kind of callback the frame loop makes, in the order World.h
// writes down. Deliberately one frame with one of each (a scene load, a start, a fixed step with a
// sequence waiting for it and a trigger, a sequence waiting for the frame, a tween, a clip event,
// a deferred destroy), so that any two of them trading places shows as a changed line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // each frame is exactly one fixed step

using Journal = std::vector<std::string>;

// Every hook of a component, and the triggers of its object.
class Hooks : public Component {
public:
    Hooks(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (victim) world().Destroy(*std::exchange(victim, nullptr));
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnTriggerEnter(Collider& other) override { Note("OnTriggerEnter(" + other.gameObject().name + ")"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    Journal& journal;
    std::string label;
    GameObject* victim = nullptr;

    Co UntilTheStep() {
        co_await WaitForFixedUpdate();
        Note("sequence after WaitForFixedUpdate");
    }
    Co UntilTheFrame() {
        co_await NextFrame();
        Note("sequence after NextFrame");
    }

private:
    void Note(const std::string& what) { journal.push_back(label + ": " + what); }
};

// Answers the clip's event.
class ClipListener : public Component, public AnimationEventReceiver {
public:
    explicit ClipListener(Journal& journal) : journal(journal) {}
    void Awake() override {
        AddAnimationEvent("Get", [this] { journal.push_back("clip event Get"); });
    }
    Journal& journal;
};

// The systems' own phases that no component sees.
struct PhaseProbe : System {
    explicit PhaseProbe(Journal& journal) : journal(journal) {}
    void BeginFrame(World&) override { journal.push_back("systems: BeginFrame"); }
    void Render(World&) override { journal.push_back("systems: Render"); }
    Journal& journal;
};

}  // namespace

TEST(FrameJournal, OneFrameCallsEveryKindOfCallbackInTheWrittenOrder) {
    Journal j;  // outlives the world, whose teardown still reports hooks
    World world;
    world.AddSystem<PhaseProbe>(j);
    PhysicsWorld::Of(world);
    TweenManager& tweens = TweenSystem::Of(world);

    // A coin: a trigger volume with a component that hears its triggers, a clip with an event
    // inside the second frame (0.02..0.04 s of play), and the component whose frame is journaled.
    GameObject& coin = world.CreateGameObject("coin");
    coin.AddComponent<BoxCollider>().isTrigger = true;
    auto& hooks = coin.AddComponent<Hooks>(j, "coin");
    coin.AddComponent<ClipListener>(j);
    coin.AddComponent<Animator>(AnimatorController::Parse(
        R"({"clips": {"Get": {"length": 1, "events": [{"t": 0.03, "name": "Get"}]}},
            "layers": [{"name": "Base", "states": [{"name": "Get", "clip": "Get"}]}]})",
        "coin.json"));
    // The ball, far away for now, and something to be destroyed during the frame.
    GameObject& ball = world.CreateGameObject("ball");
    ball.transform().SetLocalPosition({0, 0, -10});
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& victim = world.CreateGameObject("victim");
    victim.AddComponent<Hooks>(j, "victim");
    world.RegisterScene("Extra", [&](World& w) { w.CreateGameObject("extra").AddComponent<Hooks>(j, "extra"); });
    world.Tick(kStep);

    // Between the frames: what the journaled frame will pick up.
    world.LoadScene("Extra", LoadSceneMode::Additive);
    world.CreateGameObject("newcomer").AddComponent<Hooks>(j, "newcomer");
    hooks.StartCoroutine(hooks.UntilTheStep());
    hooks.StartCoroutine(hooks.UntilTheFrame());
    tweens
        .FromTo(
            &coin, [](float) {}, 0.0f, 1.0f, kStep)
        .OnUpdate([&] { j.push_back("tween update"); })
        .OnComplete([&] { j.push_back("tween complete"); });
    ball.transform().SetLocalPosition({0, 0, 0});
    hooks.victim = &victim;
    j.clear();

    world.Tick(kStep);
    const Journal expected = {
        // pending scene loads: the whole scene awakes
        "extra: Awake", "extra: OnEnable",
        // systems' BeginFrame (input)
        "systems: BeginFrame",
        // Start of what was created since the last frame, scene loads included
        "newcomer: Start", "extra: Start",
        // the fixed step: FixedUpdate, the sequences waiting for it, physics and its triggers
        "coin: FixedUpdate", "victim: FixedUpdate", "newcomer: FixedUpdate", "extra: FixedUpdate",
        "coin: sequence after WaitForFixedUpdate", "coin: OnTriggerEnter(ball)",
        // Update, then the sequences waiting for the frame
        "coin: Update", "victim: Update", "newcomer: Update", "extra: Update", "coin: sequence after NextFrame",
        // tweens, then animation with its clip events
        "tween update", "tween complete", "clip event Get",
        // LateUpdate, render
        "coin: LateUpdate", "victim: LateUpdate", "newcomer: LateUpdate", "extra: LateUpdate", "systems: Render",
        // the destroys queued during the frame
        "victim: OnDisable", "victim: OnDestroy"};
    EXPECT_EQ(j, expected);
}
