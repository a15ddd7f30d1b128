// The Animator: transitions on triggers and bools, clip events against game time and loops, layer
// and cross-fade blending, the two update modes, root motion, and controller files with faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

using namespace engine;

namespace {

// The default step for a tick, and also the slack the event tests allow, since an event can only
// be heard on a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Counts the clip events it hears, with the real time of each.
class Recorder : public Component, public AnimationEventReceiver {
public:
    // Read only in Awake, so a later change does not move the subscription. A test that wants
    // another name has to remove and add the handler itself.
    std::string listensTo = "Hit";
    // One entry for each call of the handler, in the order heard, so the size is the number of
    // fires.
    std::vector<double> realTimes;
    void Awake() override {
        // The handler reads the clock when it is called, so it stores the time of the frame that
        // fired the event and not the exact time of the key. It uses unscaled time so that a
        // slowed game shows up as a later entry.
        AddAnimationEvent(listensTo, [this] { realTimes.push_back(world().time().unscaledTime); });
    }
};

// A rig of two bones under the animated object, and the controller given as JSON.
struct Scene {
    // Members are initialised in the order they are declared: the world must come before the
    // objects made in it, and root before the two bones that take its transform as parent.
    World world;
    GameObject& root = world.CreateGameObject("Rig");
    GameObject& arm = world.CreateGameObject("Arm", &root.transform());
    GameObject& leg = world.CreateGameObject("Leg", &root.transform());
    // Null until the constructor body has run. Both pointers refer to components on root, so they
    // are of no use once root is destroyed.
    Animator* animator = nullptr;
    Recorder* recorder = nullptr;

    explicit Scene(const std::string& json) {
        // Set before the Animator is added, so the arm already stands here when the Animator can
        // first read its bind pose. The values are not zero, so a clip's offset added to the bind
        // position can be told from one that replaces it.
        arm.transform().SetLocalPosition({0.3f, 1.4f, 0.0f});
        recorder = &root.AddComponent<Recorder>();
        // Parse throws AnimatorControllerError on a fault in the JSON, so a test with a bad
        // controller fails here. The second argument is only the name that error messages carry.
        animator = &root.AddComponent<Animator>(AnimatorController::Parse(json, "test.json"));
    }
    void Run(float seconds, float frame = kFrame) {
        // Adding 0.5 before the cast rounds to the nearest whole frame. Without it, 0.5 s at 1/60
        // s could come out just under 30 and be cut to 29.
        const int frames = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i) world.Tick(frame);
    }
    // The clips in these tests turn bones about x alone, so this one angle, in degrees, tells
    // which pose or blend was written.
    float ArmAngleX() const { return Math::EulerAngles(arm.transform().localRotation()).x; }
};

// Idle and Jump with an Any transition on a trigger; Idle and Run on a bool; Shot leaves by exit time.
const char* kStates = R"({
  "parameters": [ {"name": "Go", "type": "trigger"}, {"name": "isRunning", "type": "bool"} ],
  "clips": {
    "Idle": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}},
    "Run":  {"length": 0.5, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [30, 0, 0]}]}}},
    "Jump": {"length": 0.5, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [60, 0, 0]}]}}}
  },
  "layers": [ {"name": "Base", "defaultState": "Idle",
    "states": [ {"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"}, {"name": "Jump", "clip": "Jump"} ],
    "transitions": [
      {"from": "Any", "to": "Jump", "conditions": [{"trigger": "Go"}]},
      {"from": "Idle", "to": "Run", "conditions": [{"bool": "isRunning", "value": true}]},
      {"from": "Run", "to": "Idle", "conditions": [{"bool": "isRunning", "value": false}]},
      {"from": "Jump", "to": "Idle", "exitTime": 1.0}
    ] } ]
})";

TEST(AnimatorTransitions, TriggerStartsItsStateOnceAndIsConsumed) {
    Scene s(kStates);
    s.Run(0.5f);
    EXPECT_TRUE(s.animator->IsInState(0, "Idle"));
    EXPECT_NEAR(s.ArmAngleX(), 0.0f, 1e-3f);

    s.animator->SetTrigger("Go");
    // Setting a trigger only stores it. The state changes in the next update, which is why the
    // tick comes between this check and the next ones.
    EXPECT_TRUE(s.animator->IsTriggerSet("Go"));
    s.world.Tick(kFrame);
    EXPECT_TRUE(s.animator->IsInState(0, "Jump"));
    EXPECT_FALSE(s.animator->IsTriggerSet("Go")) << "the transition consumes its trigger";
    EXPECT_NEAR(s.ArmAngleX(), 60.0f, 1e-2f) << "the new state's pose is written in the same update";

    // Jump has no loop and leaves by exit time; the consumed trigger does not send it back.
    s.Run(0.6f);
    // Jump lasts 0.5 s, or 30 frames, and its exit time of 1.0 means the end of the clip. The run
    // of 36 frames goes past that point, and the frames left over would show a return to Jump
    // through the Any transition if the trigger were still set.
    EXPECT_TRUE(s.animator->IsInState(0, "Idle"));

    // A trigger reset before the next update starts nothing.
    s.animator->SetTrigger("Go");
    s.animator->ResetTrigger("Go");
    s.world.Tick(kFrame);
    EXPECT_TRUE(s.animator->IsInState(0, "Idle"));
}

TEST(AnimatorTransitions, BoolSwitchesBetweenStatesBothWays) {
    Scene s(kStates);
    s.world.Tick(kFrame);
    // The controller file gives the parameter no starting value, so it must begin as false.
    EXPECT_FALSE(s.animator->GetBool("isRunning"));
    s.animator->SetBool("isRunning", true);
    EXPECT_TRUE(s.animator->GetBool("isRunning"));
    s.world.Tick(kFrame);
    EXPECT_TRUE(s.animator->IsInState(0, "Run"));
    EXPECT_NEAR(s.ArmAngleX(), 30.0f, 1e-2f);
    s.Run(1.0f);
    EXPECT_TRUE(s.animator->IsInState(0, "Run")) << "a held bool does not restart its state";
    // Normalized time counts whole loops and does not wrap at 1. Run lasts 0.5 s, so one second
    // adds 2.0, and the bound of 1.9 leaves room for a few frames. A state restarted by its held
    // bool would stay near 0.
    EXPECT_GT(s.animator->GetCurrentStateNormalizedTime(0), 1.9f);
    s.animator->SetBool("isRunning", false);
    s.world.Tick(kFrame);
    EXPECT_TRUE(s.animator->IsInState(0, "Idle"));
    // Unknown names are ignored (and logged), never created.
    s.animator->SetBool("isFlying", true);
    EXPECT_FALSE(s.animator->GetBool("isFlying"));
}

TEST(AnimatorTransitions, PlayJumpsAndUnknownStatesAreIgnored) {
    Scene s(kStates);
    // Play acts at once: no tick runs before the checks. The last argument is normalized time, so
    // 0.5 here is 0.25 s into the half-second Jump.
    s.animator->Play("Jump", 0, 0.5f);
    EXPECT_TRUE(s.animator->IsInState(0, "Jump"));
    EXPECT_NEAR(s.animator->GetCurrentStateNormalizedTime(0), 0.5f, 1e-6f);
    s.animator->Play("Nowhere");
    EXPECT_TRUE(s.animator->IsInState(0, "Jump"));
    EXPECT_EQ(s.animator->GetLayerIndex("Base"), 0);
    // An unknown layer gives -1, which cannot be mistaken for the base layer's index 0.
    EXPECT_EQ(s.animator->GetLayerIndex("Dunk"), -1);
}

// One event in a one-second clip; the test measures when, in real time, it fires.
std::string EventClip(bool loop, float length, float eventTime) {
    // std::to_string writes six decimals, so 0.505 goes in as 0.505000. The layer names no default
    // state, and the tests count on it starting in its single state A.
    return R"({"clips": {"A": {"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "events": [{"t": )" + std::to_string(eventTime) + R"(, "name": "Hit"}]}},
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "A"}]}]})";
}

TEST(AnimatorEvents, FireOnceAtTheirTimeAndLaterInRealTimeWhenTheGameIsSlowed) {
    struct Case {
        float timeScale;
        // The game time divided by the scale: 0.505 / 0.25 = 2.02 s.
        double realTime;  // when the event's game time 0.505 s is reached
    };
    // At 60 frames a second the event falls 30.3, 60.6 and 121.2 frames in. It is never on a frame
    // boundary, so rounding cannot decide which frame fires it.
    for (const Case c : {Case{1.0f, 0.505}, Case{0.5f, 1.01}, Case{0.25f, 2.02}}) {
        Scene s(EventClip(false, 1.0f, 0.505f));
        s.world.time().timeScale = c.timeScale;
        // Long enough for the slowest case, which reaches 0.75 s of game time. At full speed the
        // run goes well past the end of the clip, which does not loop and so must not fire again.
        s.Run(3.0f);
        // An ASSERT and not an EXPECT, because the next lines read element 0, which does not exist
        // if nothing fired.
        ASSERT_EQ(s.recorder->realTimes.size(), 1u) << "scale " << c.timeScale;
        EXPECT_GE(s.recorder->realTimes[0], c.realTime - 1e-6) << "scale " << c.timeScale;
        // The event may be heard up to one frame late but not more: at full speed it is due at
        // 0.505 s and fires on frame 31, at about 0.517 s.
        EXPECT_LT(s.recorder->realTimes[0], c.realTime + kFrame) << "scale " << c.timeScale;
    }
}

TEST(AnimatorEvents, LoopingClipsFireOncePerLoop) {
    struct Case {
        float length, eventTime, seconds, frame;
        std::size_t fires;
    };
    // A run of 1.9 s is 4.75 loops of 0.4 s, so it stops away from any loop boundary. Start events
    // come at 0, 0.4, 0.8, 1.2 and 1.6, which makes five; end events lack the one at 0, which
    // makes four. In the last row each 0.2 s frame spans four loops of 0.05 s, and five frames
    // give 20.
    const Case cases[] = {
        {0.4f, 0.1f, 1.9f, kFrame, 5},   // 0.1, 0.5, 0.9, 1.3, 1.7
        {0.4f, 0.0f, 1.9f, kFrame, 5},   // the start of every loop, the first included
        {0.4f, 0.4f, 1.9f, kFrame, 4},   // the end of every completed loop
        {0.05f, 0.01f, 1.0f, 0.2f, 20},  // several loops inside one long frame all count
    };
    for (const Case& c : cases) {
        Scene s(EventClip(true, c.length, c.eventTime));
        s.Run(c.seconds, c.frame);
        EXPECT_EQ(s.recorder->realTimes.size(), c.fires) << "length " << c.length << " event " << c.eventTime;
    }
}

TEST(AnimatorEvents, ReachEveryReceiverButNotFromSilentLayersOrDisabledAnimators) {
    {
        Scene s(EventClip(false, 1.0f, 0.2f));
        auto& second = s.root.AddComponent<Recorder>();
        auto& other = s.root.AddComponent<Recorder>();
        // Drops the handler that Awake adds for the default name, leaving this receiver with one
        // for a name the clip never fires.
        other.RemoveAnimationEvent("Hit");
        other.listensTo = "Miss";
        other.AddAnimationEvent("Miss", [&other] { other.realTimes.push_back(0); });
        s.Run(0.5f);
        EXPECT_EQ(s.recorder->realTimes.size(), 1u);
        EXPECT_EQ(second.realTimes.size(), 1u);
        EXPECT_TRUE(other.realTimes.empty());
    }
    {
        // The event's clip on a second layer: silent at weight 0, heard once the layer is turned up.
        Scene s(R"({"clips": {"A": {"length": 1, "events": [{"t": 0.2, "name": "Hit"}]}},
          "layers": [{"name": "Base", "states": [{"name": "Empty"}]},
                     {"name": "Top", "weight": 0, "states": [{"name": "A", "clip": "A"}]}]})");
        s.Run(0.5f);
        EXPECT_TRUE(s.recorder->realTimes.empty()) << "a layer at weight 0 fires nothing";
        // Starts A from its beginning, so the next 0.5 s cross the event at 0.2 whatever time the
        // layer had reached while silent.
        s.animator->Play("A", 1);
        // Weight scales the pose but not the events: a layer at 0.3 still fires its event once and
        // in full.
        s.animator->SetLayerWeight(1, 0.3f);
        s.Run(0.5f);
        EXPECT_EQ(s.recorder->realTimes.size(), 1u);
    }
    {
        Scene s(EventClip(false, 1.0f, 0.2f));
        s.animator->SetEnabled(false);
        s.Run(0.5f);
        EXPECT_TRUE(s.recorder->realTimes.empty());
        s.animator->SetEnabled(true);
        // Had the clip's time run on while the Animator was off, it would now go from 0.5 to 1.0
        // and miss the event at 0.2.
        s.Run(0.5f);
        EXPECT_EQ(s.recorder->realTimes.size(), 1u) << "a disabled Animator kept its state and resumes";
    }
}

// A handler that switches its Animator off (the dunk moment turning a body into a ragdoll) stops
// the events that the same update would still have fired.
TEST(AnimatorEvents, AHandlerThatDisablesTheAnimatorStopsTheRest) {
    // Both events share one time, so they fall in the same update, and Hit is listed first. The
    // test depends on that order: if After came first, it would be counted before the handler
    // could switch the Animator off.
    Scene s(R"({"clips": {"A": {"length": 1, "events": [{"t": 0.1, "name": "Hit"}, {"t": 0.1, "name": "After"}]}},
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "A"}]}]})");
    int after = 0;
    s.recorder->AddAnimationEvent("Hit", [&] { s.animator->SetEnabled(false); });
    s.recorder->AddAnimationEvent("After", [&] { ++after; });
    s.Run(0.3f);
    EXPECT_EQ(after, 0);
}

// Base layer holds the arm at 0 degrees; the override layer turns it to 90 degrees.
const char* kLayers = R"({
  "clips": {
    "Down": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]},
                                                  "Leg": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}},
    "Up":   {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [90, 0, 0]}],
                                                          "position": [{"t": 0, "value": [0, 0.2, 0]}]},
                                                  "Leg": {"rotation": [{"t": 0, "euler": [40, 0, 0]}]}}}
  },
  "layers": [
    {"name": "Base", "states": [{"name": "Down", "clip": "Down"}]},
    {"name": "Over", "weight": 0, "states": [{"name": "Up", "clip": "Up"}]},
    {"name": "LegsOnly", "weight": 0, "mask": ["Leg"], "states": [{"name": "Up", "clip": "Up"}]}
  ]
})";

TEST(AnimatorLayers, WeightsBlendPosesAndMasksLimitThem) {
    struct Case {
        float over, legsOnly;
        // Expected angles in degrees, and the arm's rise in y above its bind position.
        float arm, leg, armLift;
    };
    // Each value is the weight times the override's key, as the base is at zero: at 0.25 the arm
    // turns 0.25 * 90 = 22.5 degrees and rises 0.25 * 0.2 = 0.05. That row also tells the kinds of
    // blend apart. A normalized linear blend of the quaternions would give about 21.6 degrees
    // there, yet agrees with a spherical one at one half.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.5f, 0.0f, 45.0f, 20.0f, 0.1f},  // half weight: the half-way rotation and offset
        {1.0f, 0.0f, 90.0f, 40.0f, 0.2f},
        {0.0f, 1.0f, 0.0f, 40.0f, 0.0f},  // the mask keeps the arm out of that layer
        {0.25f, 0.0f, 22.5f, 10.0f, 0.05f},
    };
    for (const Case& c : cases) {
        Scene s(kLayers);
        s.animator->SetLayerWeight(1, c.over);
        s.animator->SetLayerWeight(2, c.legsOnly);
        // A single update must show the full effect, so a new layer weight is not faded in.
        s.world.Tick(kFrame);
        EXPECT_NEAR(s.ArmAngleX(), c.arm, 1e-2f) << c.over << " " << c.legsOnly;
        EXPECT_NEAR(Math::EulerAngles(s.leg.transform().localRotation()).x, c.leg, 1e-2f)
            << c.over << " " << c.legsOnly;
        EXPECT_NEAR(s.arm.transform().localPosition().y, 1.4f + c.armLift, 1e-5f) << "offsets from the bind position";
        // The clip's offset is zero in x, so the bind value must come through unchanged.
        EXPECT_NEAR(s.arm.transform().localPosition().x, 0.3f, 1e-6f);
    }
    Scene s(kLayers);
    s.animator->SetLayerWeight(1, 3.0f);
    EXPECT_EQ(s.animator->GetLayerWeight(1), 1.0f) << "weights are clamped to 0..1";
    // Silences the override again, so that the base layer alone can pose the arm in the checks
    // below.
    s.animator->SetLayerWeight(1, 0.0f);
    // The base layer cannot be turned down: with every other layer at 0 it still poses the rig.
    s.arm.transform().SetLocalRotation(Math::Euler(33.0f, 0.0f, 0.0f));
    s.animator->SetLayerWeight(0, 0.0f);
    EXPECT_EQ(s.animator->GetLayerWeight(0), 1.0f);
    s.world.Tick(kFrame);
    // The arm was turned to 33 degrees by hand, so a reading of 0 proves that the base layer wrote
    // its pose in this update.
    EXPECT_NEAR(s.ArmAngleX(), 0.0f, 1e-2f);
}

// What a layer's clips keyed must not linger into the next layer or the next update: a bone its
// mask keeps out, or one a new state no longer keys, starts from nothing.
TEST(AnimatorLayers, ALayersSamplesDoNotReachTheNextLayerOrUpdate) {
    const char* json = R"({
      "clips": {
        "Both": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [60, 0, 0]}]},
                                                      "Leg": {"rotation": [{"t": 0, "euler": [60, 0, 0]}]}}},
        "ArmAt30": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [30, 0, 0]}]}}},
        "LegOnly": {"length": 1, "loop": true, "bones": {"Leg": {"rotation": [{"t": 0, "euler": [20, 0, 0]}]}}}
      },
      "layers": [
        {"name": "Base", "states": [{"name": "Both", "clip": "Both"}, {"name": "LegOnly", "clip": "LegOnly"}]},
        {"name": "LegMask", "mask": ["Leg"], "states": [{"name": "Both", "clip": "Both"}]},
        {"name": "Top", "weight": 0, "states": [{"name": "ArmAt30", "clip": "ArmAt30"}]}
      ]})";
    Scene s(json);
    // At full weight the top layer replaces what lies under it, so the arm must read its 30
    // degrees exactly. Any trace of the 60 keyed in the layers below would pull the result
    // upwards.
    s.animator->SetLayerWeight(2, 1.0f);
    s.world.Tick(kFrame);
    EXPECT_NEAR(s.ArmAngleX(), 30.0f, 1e-2f) << "the masked layer's arm sample must not blend into the top layer's";
    s.animator->SetLayerWeight(2, 0.0f);
    s.animator->Play("LegOnly", 0);
    // With both upper layers at 0 and the base playing LegOnly, no layer keys the arm. Scene sets
    // only the arm's position, so its bind rotation is zero, and that is what the next update must
    // restore.
    s.animator->SetLayerWeight(1, 0.0f);
    s.world.Tick(kFrame);
    EXPECT_NEAR(s.ArmAngleX(), 0.0f, 1e-2f) << "a bone no layer keys any more is back in its bind pose";
    EXPECT_NEAR(Math::EulerAngles(s.leg.transform().localRotation()).x, 20.0f, 1e-2f);
}

TEST(AnimatorLayers, CrossFadeBlendsOverItsDuration) {
    Scene s(R"({
      "clips": {
        "A": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}},
        "B": {"length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [80, 0, 0]}]}}}
      },
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "A"}, {"name": "B", "clip": "B"}]}]})");
    s.world.Tick(kFrame);
    s.animator->CrossFade("B", 0.4f);
    // The target counts as the current state from the start of the fade. IsInTransition is what
    // tells whether the blend is still going on.
    EXPECT_TRUE(s.animator->IsInState(0, "B"));
    // Drive the Animator by hand in exact steps of 0.1 s.
    s.animator->SetEnabled(false);
    // 80 degrees times the share of the fade that has passed: 0.1 / 0.4 gives 20, then 40, then
    // 60.
    const float expected[] = {20.0f, 40.0f, 60.0f};
    for (float e : expected) {
        // Advance works on a disabled Animator and writes the pose before it returns, so no world
        // tick can add time of its own.
        s.animator->Advance(0.1f);
        EXPECT_TRUE(s.animator->IsInTransition(0));
        EXPECT_NEAR(s.ArmAngleX(), e, 0.05f);
    }
    s.animator->Advance(0.1f);
    // The fourth step brings the fade to its 0.4 s, and the transition must end in that step, not
    // one update later.
    EXPECT_FALSE(s.animator->IsInTransition(0));
    EXPECT_NEAR(s.ArmAngleX(), 80.0f, 1e-2f);
}

TEST(AnimatorUpdate, NormalModeRunsOnGameTimeAndPhysicsModeOnSteps) {
    // The clip is much longer than the run, so its end plays no part, and normalized time
    // multiplied by 10 is the number of seconds the Animator has advanced.
    const char* json =
        R"({"clips": {"A": {"length": 10}}, "layers": [{"name": "Base", "states": [{"name": "A", "clip": "A"}]}]})";
    Scene normal(json);
    Scene physics(json);
    physics.animator->updateMode = Animator::UpdateMode::AnimatePhysics;
    for (Scene* s : {&normal, &physics}) {
        s->world.time().timeScale = 0.5f;
        s->world.time().fixedDeltaTime = 0.03f;  // steps that do not add up to the frames' game time
        // One real second at half speed is 0.5 s of game time. That holds 16 whole steps of 0.03
        // s, or 0.48 s, with 0.02 s left over.
        s->Run(1.0f, 1.0f / 45.0f);
    }
    EXPECT_NEAR(normal.animator->GetCurrentStateNormalizedTime(0) * 10.0f, normal.world.time().time, 1e-4);
    // The animator follows the steps actually taken, not the frames' game time.
    const double stepped = physics.world.time().fixedTime;
    // Makes the next check mean something: if both clocks agreed, it could not show which one the
    // Animator follows.
    EXPECT_NE(stepped, physics.world.time().time);
    EXPECT_NEAR(physics.animator->GetCurrentStateNormalizedTime(0) * 10.0f, stepped, 1e-4);
}

TEST(AnimatorUpdate, RootMotionMovesTheObjectOnlyWhenApplied) {
    const char* json = R"({"clips": {"Walk": {"length": 0.5, "loop": true,
        "rootMotion": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [0, 0, 1]}]}},
      "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "Walk"}]}]})";
    for (bool apply : {false, true}) {
        Scene s(json);
        // The clip moves along its own z. With the object turned by 90 degrees that becomes world
        // x, so the test also shows that root motion follows the object's rotation.
        s.root.transform().SetLocalRotation(Math::Euler(0, 90, 0));  // facing +x
        s.animator->applyRootMotion = apply;
        s.animator->SetEnabled(false);
        // 1.5 s cover the 0.5 s clip three times at one unit a loop, which gives x = 3. Movement
        // must add up across each wrap: taking the plain difference between sampled positions
        // would jump back by one unit whenever the clip starts over.
        for (int i = 0; i < 15; ++i) s.animator->Advance(0.1f);  // three loops
        const glm::vec3 p = s.root.transform().localPosition();
        EXPECT_NEAR(p.x, apply ? 3.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    }
}

TEST(AnimatorUpdate, BonesDestroyedWhileAnimatedAreLetGo) {
    Scene s(kLayers);
    s.world.Tick(kFrame);
    s.world.Destroy(s.arm);
    s.world.Tick(kFrame);  // must not write to the freed arm
    // Takes the name and parent of the destroyed arm, since clips refer to bones by name.
    GameObject& replacement = s.world.CreateGameObject("Arm", &s.root.transform());
    // Makes the Animator look up its bones again. The pose checked below can only reach the new
    // arm if this finds it.
    s.animator->Rebind();
    s.animator->SetLayerWeight(1, 1.0f);
    s.world.Tick(kFrame);
    // Reads the new object directly, because the scene's arm reference, and with it ArmAngleX,
    // still points at the destroyed one.
    EXPECT_NEAR(Math::EulerAngles(replacement.transform().localRotation()).x, 90.0f, 1e-2f);
    EXPECT_EQ(AnimatorSystem::Of(s.world).animatorCount(), 1u);
    s.world.Destroy(s.root);
    // The count must drop as soon as the object is destroyed, without another tick. From here on
    // the scene's root, animator and recorder must not be used.
    EXPECT_EQ(AnimatorSystem::Of(s.world).animatorCount(), 0u);
}

TEST(AnimatorControllerFile, FaultsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        // A part of the expected message, without the file name, which is checked separately for
        // every case.
        const char* message;
    };
    // Each row carries a single fault in a controller that is otherwise complete, so that no other
    // error can be reported first. Places are given as paths from the root, with array positions
    // counted from 0: the second key of a track is /rotation/1.
    const Case cases[] = {
        {"{", "line 1, column 1: truncated JSON"},
        {R"({"clips": {}})", "missing \"layers\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "Nope"}]}]})",
         "/layers/0/states/0/clip: unknown clip \"Nope\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T",
            "exitTime": 1}]}]})",
         "/layers/0/transitions/0/to: unknown state \"T\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "Any", "to": "S",
            "conditions": [{"trigger": "Go"}]}]}]})",
         "/layers/0/transitions/0/conditions/0/trigger: \"Go\" is not a declared trigger"},
        {R"({"layers": [{"name": "L", "states": [{"name": "S"}], "transitions": [{"from": "Any", "to": "S"}]}]})",
         "needs a condition or an \"exitTime\""},
        {R"({"clips": {"C": {"length": 1, "events": [{"t": 2, "name": "E"}]}}, "layers": [{"name": "L",
            "states": [{"name": "S"}]}]})",
         "/clips/C/events/0: time is outside the clip"},
        {R"({"clips": {"C": {"length": 1, "bones": {"Arm": {"rotation": [{"t": 0.5, "euler": [0, 0, 0]},
            {"t": 0.2, "euler": [0, 0, 0]}]}}}}, "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "/clips/C/bones/Arm/rotation/1: keys must be in increasing time order"},
        {R"({"clips": {"C": {"length": 1, "bones": {"Arm": {"rotation": [{"t": 0, "euler": [0, 0]}]}}}},
            "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "must be 3 numbers"},
        {R"({"parameters": [{"name": "p", "type": "float"}], "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "/parameters/0/type: unknown type \"float\""},
    };
    for (const Case& c : cases) {
        try {
            AnimatorController::Parse(c.json, "data/test.json");
            // Reached only when Parse accepts the faulty text. The failure does not end the test,
            // so the remaining rows still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AnimatorControllerError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the file name.
            EXPECT_EQ(what.rfind("data/test.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    try {
        AnimatorController::LoadFile("no/such/controller.json");
        ADD_FAILURE();
    } catch (const AnimatorControllerError& e) {
        // Looks only for the end of the path and the reason, so the test does not fix how the rest
        // of the message is put.
        EXPECT_NE(std::string(e.what()).find("controller.json: missing"), std::string::npos) << e.what();
    }
}

}  // namespace
