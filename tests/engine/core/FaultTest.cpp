// Faults: hooks and sequences that throw switch their component off and leave the frame loop
// whole; systems added in the middle of a frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using test_support::LogCapture;

namespace {

constexpr float kStep = 0.02f;  // one frame, one fixed step

// Throws from the hook it is told to; counts the calls of every hook.
class Brittle : public Component {
public:
    explicit Brittle(std::string failIn) : failIn(std::move(failIn)) {}
    // Compared with the exact text each override passes to Hook; a name that matches none of them
    // gives a component that never throws.
    std::string failIn;
    std::vector<std::string> calls;
    int sequenceTicks = 0;

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override {
        // Started before Hook can throw, so in the "Start" case a sequence already exists and the
        // test can see that the fault stops it.
        StartCoroutine(Ticking());
        Hook("Start");
    }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

    Co Ticking() {
        for (;;) {
            co_await NextFrame();
            ++sequenceTicks;
        }
    }

private:
    void Hook(const char* name) {
        // Recorded before the throw, so the failing call is counted too: a count of 1 means it was
        // called once and not again.
        calls.emplace_back(name);
        if (failIn == name) throw std::runtime_error(std::string("broken in ") + name);
    }
};

// Goes on with its work every frame and destroys what it is given, to show the loop still works.
struct Bystander : Component {
    int updates = 0;
    int sequenceTicks = 0;
    GameObject* victim = nullptr;
    void Start() override { StartCoroutine(Ticking()); }
    void Update() override {
        ++updates;
        // The exchange clears the field first, so the object is destroyed once and later frames do
        // not touch a dead pointer. Called from Update, the destroy is queued until the end of the
        // frame.
        if (victim) world().Destroy(*std::exchange(victim, nullptr));
    }
    Co Ticking() {
        for (;;) {
            co_await NextFrame();
            ++sequenceTicks;
        }
    }
};

int Count(const std::vector<std::string>& calls, const std::string& hook) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), hook));
}

}  // namespace

TEST(Fault, AHookThatThrowsIsReportedOnceAndItsComponentSwitchedOff) {
    // One fresh world per hook. Awake and OnEnable fail while the component is being added, the
    // others during the first frame, so by the third frame each fault is in the past.
    for (const std::string hook : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}) {
        SCOPED_TRACE(hook);
        LogCapture log;
        World world;
        auto& bystander = world.CreateGameObject("bystander").AddComponent<Bystander>();
        auto& brittle = world.CreateGameObject("piece").AddComponent<Brittle>(hook);
        GameObject& doomed = world.CreateGameObject("doomed");
        for (int i = 0; i < 4; ++i) {
            // The third of the four frames: late enough that the destroy is queued in a loop that
            // has already gone through a fault.
            if (i == 2) bystander.victim = &doomed;
            world.Tick(kStep);
        }
        // Four frames give one error, since a hook that kept being called would report once per
        // frame. ASSERT rather than EXPECT, because the next check indexes the vector.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], "(anonymous namespace)::Brittle on \"piece\" failed in " + hook + ": broken in " +
                                     hook + "; the component is switched off");
        EXPECT_FALSE(brittle.enabled());
        EXPECT_EQ(Count(brittle.calls, hook), 1) << "a switched-off component is not called again";
        // Holds even for LateUpdate, the last hook to fail: a sequence started in Start is first
        // resumed in the following frame, and by then the component is off.
        EXPECT_EQ(brittle.sequenceTicks, 0) << "its sequences stop with it";
        // An OnEnable that throws still counts as having run, so that case expects 1; after a
        // failed Awake, OnEnable was not reached and there is nothing to pair with.
        EXPECT_EQ(Count(brittle.calls, "OnDisable"), hook == "Awake" ? 0 : 1)
            << "a component whose OnEnable ran hears OnDisable as it is switched off";
        // The rest of the frame and the loop's own work go on.
        EXPECT_EQ(bystander.updates, 4);
        // Start launches the sequence in frame 1 and its NextFrame wait ends in frames 2, 3 and 4,
        // hence one tick fewer than updates.
        EXPECT_EQ(bystander.sequenceTicks, 3);
        EXPECT_FALSE(world.inFrame());
        EXPECT_EQ(world.Find("doomed"), nullptr) << "a destroy queued after the fault takes effect";
        // With the frame over, this destroy takes effect at once, which the lookup after it relies
        // on.
        world.Destroy(bystander.gameObject());
        EXPECT_EQ(world.Find("bystander"), nullptr);

        // Enabled again by hand, it runs again (and is reported again when it fails again).
        if (hook == "Update") {
            brittle.SetEnabled(true);
            world.Tick(kStep);
            EXPECT_EQ(Count(brittle.calls, "Update"), 2);
            EXPECT_EQ(log.errors.size(), 2u);
        }
    }
}

TEST(Fault, AFailedAssertionInStartAndAThrowingOnDestroyLeaveTheWorldWhole) {
    LogCapture log;
    World world;
    struct NeedsFade : Component {
        Component* fadeScreen = nullptr;
        int updates = 0;
        // The pointer is never set here, so Require logs its own line and then throws, and the
        // world reports that exception as a fault of Start.
        void Start() override { Require(fadeScreen, "NeedsFade needs a 'fadeScreen': set it in the UI scene file"); }
        void Update() override { ++updates; }
    };
    auto& ui = world.CreateGameObject("UI").AddComponent<NeedsFade>();
    // Its hooks run normally during both frames, so the two errors counted below come from the
    // other component alone.
    auto& brittle = world.CreateGameObject("piece").AddComponent<Brittle>("OnDestroy");
    world.Tick(kStep);
    world.Tick(kStep);
    // A failed Start keeps Update from being called at all, in the same frame as well as in the
    // next.
    EXPECT_EQ(ui.updates, 0);
    EXPECT_FALSE(ui.enabled());
    ASSERT_EQ(log.errors.size(), 2u);  // the assertion's own line, then the switch-off
    EXPECT_NE(log.errors[0].find("FaultTest.cpp:"), std::string::npos);
    // The switch-off line carries the assertion's text, file name included, so it can be
    // understood without the line before it.
    EXPECT_NE(log.errors[1].find("NeedsFade on \"UI\" failed in Start: FaultTest.cpp:"), std::string::npos);

    // The exception from OnDestroy is caught and reported, and the removal is still completed; of
    // the two objects just "UI" is left.
    world.Destroy(brittle.gameObject());
    EXPECT_EQ(world.Find("piece"), nullptr);
    EXPECT_NE(log.errors.back().find("failed in OnDestroy"), std::string::npos);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(Fault, AFrameLeftByAFailingSceneBuildStillEndsItsFrame) {
    LogCapture log;
    World world;
    world.RegisterScene("broken", [](World& w) {
        w.CreateGameObject("half");
        throw std::runtime_error("truncated scene file");
    });
    // This queues the load; the builder runs, and throws, inside the next Tick.
    world.LoadScene("broken");
    // Unlike a throwing hook, a failing scene build has no component to switch off, so its
    // exception leaves Tick and reaches the caller.
    EXPECT_THROW(world.Tick(kStep), std::runtime_error);
    // The frame mark has to be taken back even on the way out through an exception; otherwise the
    // Destroy below would be queued and the object would still be found.
    EXPECT_FALSE(world.inFrame());
    // What the builder created before it threw stays in the world; nothing is rolled back.
    GameObject& half = *world.Find("half");
    world.Destroy(half);
    EXPECT_EQ(world.Find("half"), nullptr) << "destroys outside a frame are immediate again";
}

namespace {

class Sequences : public Component {
public:
    std::vector<std::string> log;
    Co FailsAtOnce() {
        log.push_back("first");
        throw std::runtime_error("no clip");
        // Never reached, but a function is a coroutine only if its body has a co_ keyword; without
        // this one the throw would come from an ordinary call.
        co_return;
    }
    Co FailsAfterAWait() {
        co_await NextFrame();
        log.push_back("resumed");
        throw std::runtime_error("no clip");
    }
    Co FailingChild() {
        co_await NextFrame();
        throw std::runtime_error("no clip");
    }
    Co ParentOfAFailingChild() {
        // The child's exception comes out of this co_await and ends the parent too, as the parent
        // does not catch it.
        co_await FailingChild();
        log.push_back("parent went on");  // must never run
    }
    Co FailingCondition() {
        int frames = 0;
        // False at the first check and a throw at the second, so the fault comes from a repeated
        // check. The reference to frames stays valid because the local lives in the suspended
        // coroutine.
        co_await WaitUntil([&frames] {
            if (++frames == 2) throw std::runtime_error("no clip");
            return false;
        });
    }
    Co Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
};

}  // namespace

TEST(Fault, ASequenceThatThrowsEndsAndSwitchesItsComponentOff) {
    using Starter = Co (Sequences::*)();
    const struct {
        const char* name;
        Starter start;
        // The part of the log line that says where the fault happened; a WaitUntil condition is
        // reported apart from the body of a sequence.
        const char* what;
    } cases[] = {
        {"before its first wait", &Sequences::FailsAtOnce, "a sequence"},
        {"after a wait", &Sequences::FailsAfterAWait, "a sequence"},
        {"in a sub-sequence run inline", &Sequences::ParentOfAFailingChild, "a sequence"},
        {"in a WaitUntil condition", &Sequences::FailingCondition, "a sequence's WaitUntil condition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        World world;
        auto& other = world.CreateGameObject("other").AddComponent<Sequences>();
        auto& seq = world.CreateGameObject("sequencer").AddComponent<Sequences>();
        other.StartCoroutine(other.Forever());
        // A second, healthy sequence on the same component, started first, to show that the fault
        // of one stops its siblings.
        seq.StartCoroutine(seq.Forever());
        seq.StartCoroutine((seq.*c.start)());
        for (int i = 0; i < 4; ++i) world.Tick(kStep);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], std::string("(anonymous namespace)::Sequences on \"sequencer\" failed in ") + c.what +
                                     ": no clip; the component is switched off");
        EXPECT_FALSE(seq.enabled());
        EXPECT_EQ(std::count(seq.log.begin(), seq.log.end(), "parent went on"), 0);
        // The bound is 2 because the cases fail at different times: the condition throws at its
        // second check, so the sibling may tick in the frames before it.
        EXPECT_LE(std::count(seq.log.begin(), seq.log.end(), "tick"), 2) << "its other sequences stop";
        EXPECT_EQ(std::count(other.log.begin(), other.log.end(), "tick"), 4) << "other components' go on";
        // The one left is Forever on the other component; the failed sequence and its sibling are
        // both gone from the count.
        EXPECT_EQ(world.coroutines().runningCount(), 1u);
    }
}

namespace {

// Stands for the systems the frame loop calls: notes each phase it sees, and in a fixed step
// runs the contact callback it is given (as physics calls OnTriggerEnter).
struct PhaseProbe : System {
    PhaseProbe(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    // A reference, so the vector must outlive the world that owns the system; the tests declare it
    // first.
    std::vector<std::string>& journal;
    std::string name;
    std::function<void()> contact;
    void BeginFrame(World&) override { journal.push_back(name + ":BeginFrame"); }
    void FixedStep(World&, float) override {
        journal.push_back(name + ":FixedStep");
        // Taken out before the call, so it runs in one step only, even if it throws, and the
        // temporary keeps the callable alive until it returns.
        if (contact) std::exchange(contact, {})();
    }
    void UpdateTweens(World&) override { journal.push_back(name + ":UpdateTweens"); }
    void UpdateAnimation(World&) override { journal.push_back(name + ":UpdateAnimation"); }
    void Render(World&) override { journal.push_back(name + ":Render"); }
};

}  // namespace

TEST(Fault, SystemsAddedDuringAFrameJoinFromTheNextPhase) {
    std::vector<std::string> j;
    World world;
    auto& physics = world.AddSystem<PhaseProbe>(j, "physics");
    // The first coin picked up makes the first tween: the lazy helper adds its system from
    // inside the physics step's callback, while the world walks its systems.
    physics.contact = [&] { world.AddSystem<PhaseProbe>(j, "fromContact"); };
    world.AddSystem<PhaseProbe>(j, "render");  // a system after it, so the walk goes on past the growth
    struct AddsInUpdate : Component {
        std::vector<std::string>* journal;
        void Update() override {
            if (journal) world().AddSystem<PhaseProbe>(*std::exchange(journal, nullptr), "fromUpdate");
        }
    };
    world.CreateGameObject("spawner").AddComponent<AddsInUpdate>().journal = &j;
    world.Tick(kStep);
    // The order in which the systems are added, which is also the order they are called in within
    // a phase.
    const std::vector<std::string> all = {"physics", "render", "fromContact", "fromUpdate"};
    std::vector<std::string> expected = {"physics:BeginFrame", "render:BeginFrame", "physics:FixedStep",
                                         "render:FixedStep"};
    // The contact system arrives during FixedStep and gets no call in that phase; the other
    // arrives in Update. Both are in place for UpdateTweens, so from there each phase lists four
    // names.
    for (const char* phase : {":UpdateTweens", ":UpdateAnimation", ":Render"}) {
        for (const auto& name : all) expected.push_back(name + phase);
    }
    EXPECT_EQ(j, expected);
    j.clear();
    world.Tick(kStep);
    // A full second frame: the two late systems now get BeginFrame as well.
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](const std::string& e) { return e.ends_with(":BeginFrame"); }), 4);
}

TEST(Fault, AContactCallbackThatThrowsIsTheFaultOfItsComponent) {
    LogCapture log;
    std::vector<std::string> j;
    World world;
    auto& physics = world.AddSystem<PhaseProbe>(j, "physics");
    struct Hoop : Component {
        void Scored() { throw std::runtime_error("no ball"); }  // what its OnTriggerEnter would run
    };
    auto& hoop = world.CreateGameObject("hoop").AddComponent<Hoop>();
    // A system that calls hooks itself goes through RunHook, which blames the component...
    physics.contact = [&] { world.RunHook(hoop, "OnTriggerEnter", [&] { hoop.Scored(); }); };
    world.Tick(kStep);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Hoop on \"hoop\" failed in OnTriggerEnter: no ball"), std::string::npos);
    EXPECT_FALSE(hoop.enabled());
    // ...and one that lets an exception out only loses the rest of its own phase.
    physics.contact = [] { throw std::runtime_error("bad contact"); };
    // The callback throws outside RunHook this time, so the report names the system and no
    // component is switched off.
    world.Tick(kStep);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("PhaseProbe failed in FixedStep: bad contact"), std::string::npos);
    // One Render for each of the two frames: a system that failed in FixedStep is still called for
    // the later phases of that same frame.
    EXPECT_EQ(std::count(j.begin(), j.end(), "physics:Render"), 2);
    EXPECT_FALSE(world.inFrame());
}

TEST(Fault, AnEventHandlerThatThrowsIsItsListenersFaultAndTheRaiseGoesOn) {
    LogCapture log;
    World world;
    Event<int> scored;
    struct Counter : Component {
        Event<int>* event = nullptr;
        bool fails = false;
        int heard = 0;
        // Dereferences the field, so event must be set before Awake runs.
        void Awake() override { Listen(*event, &Counter::Hear); }
        void Hear(int points) {
            if (fails) throw std::runtime_error("no score label");
            heard += points;
        }
    };
    auto make = [&](const char* name, bool fails) -> Counter& {
        GameObject& o = world.CreateGameObject(name);
        o.SetActive(false);  // to set the fields before Awake
        auto& c = o.AddComponent<Counter>();
        c.event = &scored;
        c.fails = fails;
        // Awake runs here and subscribes, so the order of the make calls is the order in which the
        // handlers are called.
        o.SetActive(true);
        return c;
    };
    Counter& first = make("first", false);
    Counter& broken = make("broken", true);
    Counter& last = make("last", false);
    scored.Raise(2);  // the raiser is not to blame, and the handlers after the broken one still run
    scored.Raise(3);
    // Two raises, one error: the broken listener is switched off during the first and passed over
    // in the second.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Counter on \"broken\" failed in an event handler: no score label"),
              std::string::npos);
    EXPECT_FALSE(broken.enabled());
    EXPECT_EQ(first.heard, 5);
    EXPECT_EQ(last.heard, 5);
    broken.fails = false;
    broken.SetEnabled(true);
    // Being switched off did not end the subscription, so enabling the component is enough to hear
    // this raise.
    scored.Raise(1);
    EXPECT_EQ(broken.heard, 1) << "enabled again, it hears again";
}
