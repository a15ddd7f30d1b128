// Clips that key more than bones, played by the Animation component: property tracks sampled frame
// by frame with their end event, activation tracks, real time under a stopped game clock, the
// property registry, clip files with faults, the event rule at the end of an update, and Animator
// states that play such clips.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationFileError.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/platform/Assets.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Stands for a widget field that its own area registers (a canvas group's alpha).
class Fader : public Component {
public:
    float alpha = 1.0f;
};

// Records the clip events it hears, with the frame of each.
class Listener : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> heard;
    std::vector<std::uint64_t> frames;
    void Awake() override {
        for (const char* name : {"OnAnimationEnd", "Start", "Mid", "End"}) {
            AddAnimationEvent(name, [this, name] {
                heard.emplace_back(name);
                frames.push_back(world().time().frameCount);
            });
        }
    }
};

struct Prop {
    World world;
    GameObject& root = world.CreateGameObject("Prop");
    GameObject& icon = world.CreateGameObject("Icon", &root.transform());
    GameObject& glow = world.CreateGameObject("Glow", &icon.transform());
    Fader& fader = root.AddComponent<Fader>();
    Listener& listener = root.AddComponent<Listener>();
    Animation& animation = root.AddComponent<Animation>();
    std::vector<std::string> ended;

    explicit Prop(const std::string& clipJson) {
        AnimatorSystem::Of(world).properties().Register("Fader", "alpha", [](Fader& f, float a) { f.alpha = a; });
        animation.AddClip(AnimationClip::Parse(clipJson, "clip.json"));
        animation.clipEnded.Subscribe([this](const std::string& name) { ended.push_back(name); });
    }
};

// Fades in over half a second while the prop swells past its size and settles; the end event is on
// the last instant. Frames of 1/8 s fall exactly on the keys.
const char* kPopIn = R"({"name": "PopIn", "length": 0.5,
  "tracks": [
    {"path": "", "property": "Fader.alpha", "keys": [{"t": 0, "value": 0}, {"t": 0.5, "value": 1}]},
    {"path": "", "property": "Transform.localScale",
     "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.25, "value": [1.2, 1.2, 1.2]}, {"t": 0.5, "value": [1, 1, 1]}]}],
  "events": [{"t": 0.5, "name": "OnAnimationEnd"}]})";

TEST(AnimationClips, AlphaAndScaleFollowTheirKeysFrameByFrameAndTheEndEventFiresOnce) {
    Prop p(kPopIn);
    p.fader.alpha = 0.7f;
    p.animation.Play("PopIn");
    EXPECT_TRUE(p.animation.IsPlaying("PopIn"));
    EXPECT_NEAR(p.fader.alpha, 0.7f, 1e-6f) << "Play takes effect at the next advance";

    struct Frame {
        float alpha, scale;
        bool playing;
    };
    const Frame frames[] = {
        {0.25f, 0.6f, true}, {0.5f, 1.2f, true},
        {0.75f, 1.1f, true}, {1.0f, 1.0f, false},  // the end: last pose, the end event, then stopped
        {1.0f, 1.0f, false},                       // held
        {1.0f, 1.0f, false},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        p.world.Tick(0.125f);
        EXPECT_NEAR(p.fader.alpha, frames[i].alpha, 1e-5f) << "frame " << i;
        EXPECT_NEAR(p.root.transform().localScale().y, frames[i].scale, 1e-5f) << "frame " << i;
        EXPECT_EQ(p.animation.IsPlaying(), frames[i].playing) << "frame " << i;
    }
    ASSERT_EQ(p.listener.heard, std::vector<std::string>{"OnAnimationEnd"});
    EXPECT_EQ(p.listener.frames[0], 4u) << "on the frame whose update reaches the end";
    EXPECT_EQ(p.ended, std::vector<std::string>{"PopIn"});

    // Played again it starts over, with its end event once more.
    p.animation.Play("PopIn");
    p.world.Tick(0.125f);
    EXPECT_NEAR(p.fader.alpha, 0.25f, 1e-5f);
    for (int i = 0; i < 5; ++i) p.world.Tick(0.125f);
    EXPECT_EQ(p.listener.heard.size(), 2u);
    EXPECT_EQ(p.ended.size(), 2u);
}

TEST(AnimationClips, ActivationTracksStepAndReachObjectsByPath) {
    Prop p(R"({"name": "Blink", "length": 1, "tracks": [
      {"path": "Icon/Glow", "property": "GameObject.active",
       "keys": [{"t": 0, "value": false}, {"t": 0.25, "value": true}, {"t": 0.75, "value": false}]},
      {"path": "Icon", "property": "Fader.alpha", "keys": [{"t": 0, "value": 1}]}]})");
    Fader& iconFader = p.icon.AddComponent<Fader>();
    iconFader.alpha = 0.0f;
    p.animation.Play("Blink");
    // Frames of 0.2 s: 0.2 before the step, 0.4 and 0.6 after, 0.8 past the second step.
    const bool expected[] = {false, true, true, false, false};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        p.world.Tick(0.2f);
        EXPECT_EQ(p.glow.activeSelf(), expected[i]) << "frame " << i;
    }
    EXPECT_EQ(iconFader.alpha, 1.0f) << "a track on \"Icon\" writes the icon's component, not the root's";
    EXPECT_EQ(p.fader.alpha, 1.0f);
}

TEST(AnimationClips, RealTimeClipsRunWhileTheGameIsFrozen) {
    const char* clip = R"({"name": "Fade", "length": 1, "tracks": [
      {"path": "", "property": "Fader.alpha", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}]}],
      "events": [{"t": 1, "name": "End"}]})";
    Prop screen(clip);
    Prop prop(clip);
    screen.animation.updateMode = Animation::UpdateMode::UnscaledTime;
    for (Prop* p : {&screen, &prop}) {
        p->world.time().timeScale = 0.0f;
        p->animation.Play("Fade");
        p->world.Tick(0.25f);
    }
    EXPECT_NEAR(screen.fader.alpha, 0.25f, 1e-5f);
    EXPECT_NEAR(prop.fader.alpha, 0.0f, 1e-6f) << "a game-time clip waits at its first frame";
    for (int i = 0; i < 3; ++i) {
        screen.world.Tick(0.25f);
        prop.world.Tick(0.25f);
    }
    EXPECT_NEAR(screen.fader.alpha, 1.0f, 1e-6f);
    EXPECT_EQ(screen.listener.heard, std::vector<std::string>{"End"});
    EXPECT_FALSE(screen.animation.IsPlaying());
    EXPECT_TRUE(prop.animation.IsPlaying());
    EXPECT_EQ(prop.animation.time(), 0.0);
}

// The interpolations a track may ask for, read at the middle of a segment from 0 to 1 over 1 s.
TEST(AnimationClips, KeysInterpolateLinearlyStepOrFollowTheirSlopes) {
    struct Case {
        const char* track;
        float at, value;
    };
    const Case cases[] = {
        {R"("keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}])", 0.25f, 0.25f},
        {R"("interpolation": "constant", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}])", 0.9f, 0.0f},
        // Flat ends: the Hermite S-curve, 3t^2 - 2t^3.
        {R"("interpolation": "smooth", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}])", 0.25f, 0.15625f},
        // A middle key takes the slope of its neighbours: (0 - 0) / 2 = flat at the top.
        {R"("interpolation": "smooth", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}, {"t": 2, "value": 0}])",
         1.0f, 1.0f},
        // An explicit out slope of 3 and in slope of 0: h(t) = t^3 - 3t^2 + 3t.
        {R"("keys": [{"t": 0, "value": 0, "out": 3}, {"t": 1, "value": 1, "in": 0}])", 0.5f, 0.875f},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"name": "C", "length": 2, "tracks": [{"property": "Fader.alpha", )") +
                                 c.track + "}]}";
        const auto clip = AnimationClip::Parse(json, "clip.json");
        ASSERT_EQ(clip->tracks.size(), 1u);
        EXPECT_NEAR(clip->tracks[0].Sample(c.at).x, c.value, 1e-5f) << c.track;
    }
}

// A track whose property is not registered, or whose object is missing, is skipped with one
// warning; the clip's other tracks still play.
TEST(AnimationClips, TracksThatCannotBindAreSkippedWithOneWarning) {
    std::vector<std::string> lines;
    auto previous = Log::SetSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    Prop p(R"({"name": "C", "length": 1, "loop": true, "tracks": [
      {"path": "", "property": "Image.color", "keys": [{"t": 0, "value": [1, 0, 0, 1]}]},
      {"path": "Nowhere", "property": "Fader.alpha", "keys": [{"t": 0, "value": 0}]},
      {"path": "", "property": "Fader.alpha", "keys": [{"t": 0, "value": 0.5}]},
      {"path": "", "property": "GameObject.active", "keys": [{"t": 0, "value": 1}]}]})");
    p.animation.Play("C");
    for (int i = 0; i < 90; ++i) p.world.Tick(1.0f / 30.0f);
    Log::SetSink(previous);
    EXPECT_NEAR(p.fader.alpha, 0.5f, 1e-6f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("no property \"Image.color\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("no object \"Nowhere\" below \"Prop\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"GameObject.active\" takes true or false, the track holds a number"), std::string::npos)
        << lines[2];
}

void HalfAlpha(Fader& f, float a) { f.alpha = a * 0.5f; }

// A property registered again while a clip is bound to it: the bound track writes through the new
// setter (the registry keeps its entries in place), here a plain function.
TEST(AnimationClips, APropertyRegisteredAgainServesTheTracksAlreadyBound) {
    Prop p(R"({"name": "C", "length": 1, "loop": true, "tracks": [
      {"path": "", "property": "Fader.alpha", "keys": [{"t": 0, "value": 0.8}]}]})");
    p.animation.Play("C");
    p.world.Tick(0.1f);
    EXPECT_NEAR(p.fader.alpha, 0.8f, 1e-6f);
    PropertyRegistry& registry = AnimatorSystem::Of(p.world).properties();
    const std::size_t count = registry.size();
    registry.Register("Fader", "alpha", &HalfAlpha);
    EXPECT_EQ(registry.size(), count);
    p.world.Tick(0.1f);
    EXPECT_NEAR(p.fader.alpha, 0.4f, 1e-6f);
}

TEST(AnimationClips, ARendererThatSharesItsMaterialGetsItsOwnBeforeItIsRecoloured) {
    Prop p(R"({"name": "Flash", "length": 1, "tracks": [
      {"path": "", "property": "MeshRenderer.color", "keys": [{"t": 0, "value": [1, 0, 0, 0.5]}]}]})");
    auto shared = std::make_shared<Material>(glm::vec4(1.0f));
    auto& animated = p.root.AddComponent<MeshRenderer>(nullptr, shared);
    auto& other = p.icon.AddComponent<MeshRenderer>(nullptr, shared);
    p.animation.Play("Flash");
    p.world.Tick(0.1f);
    EXPECT_EQ(animated.material->color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_NE(animated.material, shared);
    EXPECT_EQ(other.material, shared);
    EXPECT_EQ(shared->color, glm::vec4(1.0f));
    const Material* own = animated.material.get();
    p.world.Tick(0.1f);
    EXPECT_EQ(animated.material.get(), own) << "copied once, then written in place";
}

// The destroyed child of a playing clip is let go; a new child at the same path is taken up when
// the clip binds again.
TEST(AnimationClips, ObjectsDestroyedWhileAnimatedAreLetGo) {
    Prop p(R"({"name": "Spin", "length": 1, "loop": true, "tracks": [
      {"path": "Icon", "property": "Transform.localPosition", "keys": [{"t": 0, "value": [0, 2, 0]}]}]})");
    p.animation.Play("Spin");
    p.world.Tick(0.1f);
    EXPECT_EQ(p.icon.transform().localPosition().y, 2.0f);
    p.world.DestroyImmediate(p.icon);
    p.world.Tick(0.1f);  // must not write to the freed icon
    GameObject& again = p.world.CreateGameObject("Icon", &p.root.transform());
    p.animation.Rebind();
    p.world.Tick(0.1f);
    EXPECT_EQ(again.transform().localPosition().y, 2.0f);
    EXPECT_EQ(AnimatorSystem::Of(p.world).AnimationCount(), 1u);
    p.world.Destroy(p.root);
    p.world.Tick(0.1f);
    EXPECT_EQ(AnimatorSystem::Of(p.world).AnimationCount(), 0u);
}

// An event exactly on the end of an update fires in that update and never again in the next; at a
// loop's wrap the events at the end of one loop and at the start of the next fire once each. Frames
// of 1/4 s land exactly on the events. The Animation component and an Animator state play the clip.
TEST(AnimationEvents, AnEventOnTheEndOfAnUpdateFiresOnceAlsoAtTheLoopWrap) {
    struct Case {
        bool loop;
        std::vector<std::string> heardByFrame[6];
    };
    const Case cases[] = {
        {false, {{"Start"}, {"Mid"}, {}, {"End"}, {}, {}}},
        {true, {{"Start"}, {"Mid"}, {}, {"End", "Start"}, {}, {"Mid"}}},
    };
    for (const bool viaAnimator : {false, true}) {
        for (const Case& c : cases) {
            const std::string body = std::string(R"("length": 1, "loop": )") + (c.loop ? "true" : "false") +
                                     R"(, "events": [{"t": 0, "name": "Start"}, {"t": 0.5, "name": "Mid"},
                                                     {"t": 1, "name": "End"}])";
            Prop p("{\"name\": \"E\", " + body + "}");
            if (viaAnimator) {
                p.animation.SetEnabled(false);
                p.root.AddComponent<Animator>(AnimatorController::Parse(
                    R"({"clips": {"E": {)" + body +
                        R"(}}, "layers": [{"name": "Base", "states": [{"name": "E", "clip": "E"}]}]})",
                    "controller.json"));
            } else {
                p.animation.Play("E");
            }
            const std::string label = std::string(viaAnimator ? "Animator" : "Animation") +
                                      (c.loop ? " loop" : " once");
            // The first update plays from 0 and so includes the event at 0.
            std::size_t seen = 0;
            for (std::size_t frame = 0; frame < 6; ++frame) {
                p.world.Tick(0.25f);
                const std::vector<std::string> now(p.listener.heard.begin() + static_cast<std::ptrdiff_t>(seen),
                                                   p.listener.heard.end());
                seen = p.listener.heard.size();
                EXPECT_EQ(now, c.heardByFrame[frame]) << label << ", frame " << frame;
            }
        }
    }
}

// Two states of a prop's Animator key the same alpha: a cross-fade blends them, a bool steps just
// past the half, and the end event of the second clip reaches the receivers.
TEST(AnimatorProperties, StatesWritePropertyTracksAndCrossFadesBlendThem) {
    Prop p(R"({"name": "Unused", "length": 1})");
    auto& animator = p.root.AddComponent<Animator>(AnimatorController::Parse(R"({
      "parameters": [{"name": "Get", "type": "trigger"}],
      "clips": {
        "Idle": {"length": 1, "loop": true, "tracks": [
          {"path": "", "property": "Fader.alpha", "keys": [{"t": 0, "value": 1}]},
          {"path": "Icon/Glow", "property": "GameObject.active", "keys": [{"t": 0, "value": true}]}]},
        "Get": {"length": 1, "tracks": [
          {"path": "", "property": "Fader.alpha", "keys": [{"t": 0, "value": 0}]},
          {"path": "Icon/Glow", "property": "GameObject.active", "keys": [{"t": 0, "value": false}]},
          {"path": "Icon", "property": "Transform.localScale", "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 1, "value": [0, 0, 0]}]}],
          "events": [{"t": 1, "name": "OnAnimationEnd"}]}},
      "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Get", "clip": "Get"}],
        "transitions": [{"from": "Idle", "to": "Get", "duration": 0.5, "conditions": [{"trigger": "Get"}]}]}]})",
                                                                             "coin.json"));
    p.glow.SetActive(false);
    p.world.Tick(0.25f);
    EXPECT_EQ(p.fader.alpha, 1.0f);
    EXPECT_TRUE(p.glow.activeSelf());
    animator.SetTrigger("Get");
    struct Frame {
        float alpha;
        bool glow;
        float iconScale;
    };
    // The fade runs 0.5 s: at 0.25 s half of each state; the transition's own update counts.
    const Frame frames[] = {{0.5f, true, 0.75f}, {0.0f, false, 0.5f}, {0.0f, false, 0.25f}, {0.0f, false, 0.0f}};
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        p.world.Tick(0.25f);
        EXPECT_NEAR(p.fader.alpha, frames[i].alpha, 1e-5f) << "frame " << i;
        EXPECT_EQ(p.glow.activeSelf(), frames[i].glow) << "frame " << i;
        EXPECT_NEAR(p.icon.transform().localScale().x, frames[i].iconScale, 1e-5f) << "frame " << i;
    }
    EXPECT_EQ(p.listener.heard, std::vector<std::string>{"OnAnimationEnd"});
    p.world.Tick(0.25f);
    EXPECT_EQ(p.listener.heard.size(), 1u) << "a state that does not loop holds its end";
}

// The shipped prop controllers, read with their clip files, play on the objects they name: the
// coin's "Get" ends with the event that destroys it, the gift window opens on real time.
TEST(AnimatorProperties, ShippedPropControllersPlayTheirClips) {
    const Assets assets(DD_SOURCE_DIR "/data");
    {
        Prop coin(R"({"name": "Unused", "length": 1})");
        GameObject& model = coin.world.CreateGameObject("Model", &coin.root.transform());
        auto& animator = coin.root.AddComponent<Animator>(
            AnimatorController::Load(assets, "animations/coin_animator.json"));
        coin.world.Tick(0.25f);
        coin.world.Tick(0.25f);
        EXPECT_NEAR(Math::EulerAngles(model.transform().localRotation()).y, 90.0f, 1e-3f) << "it spins while it waits";
        animator.SetTrigger("Get");
        for (int i = 0; i < 30; ++i) coin.world.Tick(1.0f / 60.0f);
        EXPECT_EQ(coin.listener.heard, std::vector<std::string>{"OnAnimationEnd"});
        EXPECT_NEAR(model.transform().localScale().x, 0.0f, 1e-5f);
        EXPECT_EQ(coin.root.transform().localPosition(), glm::vec3(0.0f)) << "the coin itself keeps its place";
    }
    {
        Prop window(R"({"name": "Unused", "length": 1})");
        window.world.time().timeScale = 0.0f;  // the gift opens at the end of a level, whatever the game clock
        AnimatorSystem::Of(window.world).properties().Register("CanvasGroup", "alpha", [](Fader& f, float a) {
            f.alpha = a;
        });
        // The animator sits above the window it opens: the panel grows and fades in, the closed
        // gift in it pops after.
        GameObject& shown = window.world.CreateGameObject("Window", &window.root.transform());
        GameObject& panel = window.world.CreateGameObject("Panel", &shown.transform());
        Fader& panelFader = panel.AddComponent<Fader>();
        GameObject& gift = window.world.CreateGameObject("Gift", &panel.transform());
        for (const char* part : {"WhiteFade", "GiftClose"}) window.world.CreateGameObject(part, &shown.transform());
        auto& animator = window.root.AddComponent<Animator>(
            AnimatorController::Load(assets, "animations/gift_window_animator.json"));
        animator.updateMode = Animator::UpdateMode::UnscaledTime;
        panelFader.alpha = 0.0f;
        window.world.Tick(0.1f);
        animator.SetTrigger("Popin");
        for (int i = 0; i < 12; ++i) window.world.Tick(0.05f);
        EXPECT_TRUE(animator.IsInState(0, "Popin"));
        EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 1e-5f);
        EXPECT_NEAR(gift.transform().localScale().x, 1.0f, 1e-5f);
        EXPECT_NEAR(panelFader.alpha, 1.0f, 1e-5f);
        EXPECT_NEAR(window.root.transform().localScale().x, 1.0f, 1e-5f) << "the animator's own object stays put";
    }
    for (const char* file : {"animations/trampoline_animator.json", "animations/gift_window_animator.json"}) {
        EXPECT_NO_THROW(AnimatorController::Load(assets, file)) << file;
    }
}

TEST(AnimatorProperties, ControllerFaultsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"clips": {"Get": "animations/coin_get.json"}, "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "/clips/Get: a clip file (\"animations/coin_get.json\") needs the controller loaded from the data folder"},
        {R"({"clips": {"A": {"length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": 1}]}]},
                       "B": {"length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": true}]}]}},
            "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "/clips/B: \"\" F.a holds true or false, another clip keys it with a number"},
        {R"({"clips": {"A": {"length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": 1, "in": [1, 2]}]}]}},
            "layers": [{"name": "L", "states": [{"name": "S"}]}]})",
         "/clips/A/tracks/0/keys/0/in: must be a number"},
    };
    for (const Case& c : cases) {
        try {
            AnimatorController::Parse(c.json, "data/animations/x.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AnimationFileError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("data/animations/x.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(AnimationClipFile, FaultsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "A", "length": 1, "tracks": [)", "/tracks/0 (line 1, column 38): truncated JSON"},
        {R"({"name": "A", "length": 1e400})", "/length (line 1, column 25): number too large"},
        {R"({"length": 1})", "missing \"name\""},
        {R"({"name": "A", "length": 1, "lop": true})", "/lop: unknown field \"lop\""},
        {R"({"name": "A", "length": 0})", "/length: must be above 0"},
        {R"({"name": "A", "length": 1, "tracks": [{"path": "", "keys": [{"t": 0, "value": 1}]}]})",
         "/tracks/0: missing \"property\""},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "alpha", "keys": [{"t": 0, "value": 1}]}]})",
         "/tracks/0/property: \"alpha\" must read <Type>.<field>"},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": 1},
            {"t": 0.5, "value": [1, 2, 3]}]}]})",
         "/tracks/0/keys/1/value: must be a number as the track's first key"},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0.5, "value": 1},
            {"t": 0.2, "value": 2}]}]})",
         "/tracks/0/keys/1: keys must be in increasing time order"},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 2, "value": 1}]}]})",
         "/tracks/0/keys/0: time is outside the clip (0..1)"},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": [1, 2]}]}]})",
         "/tracks/0/keys/0/value: must be a number, 3 numbers"},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "interpolation": "cubic",
            "keys": [{"t": 0, "value": 1}]}]})",
         "/tracks/0/interpolation: unknown interpolation \"cubic\""},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": [1, 1, 1],
            "out": 2}]}]})",
         "/tracks/0/keys/0/out: must be one number per channel"},
        {R"({"name": "A", "length": 1, "tracks": [{"property": "F.a", "keys": [{"t": 0, "value": 1}]},
            {"property": "F.a", "keys": [{"t": 0, "value": 2}]}]})",
         "/tracks/1: \"\" F.a is keyed twice"},
        {R"({"name": "A", "length": 1, "bones": {}})", "/bones: unknown field \"bones\""},
        {R"({"name": "A", "length": 1, "events": [{"t": 1.5, "name": "E"}]})", "/events/0: time is outside the clip"},
    };
    for (const Case& c : cases) {
        try {
            AnimationClip::Parse(c.json, "data/animations/a.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AnimationFileError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("data/animations/a.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    try {
        AnimationClip::Load(Assets(DD_SOURCE_DIR "/data"), "animations/no_such_clip.json");
        ADD_FAILURE();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_clip.json: missing"), std::string::npos) << e.what();
    }
}

TEST(AnimationClipFile, ShippedClipsLoad) {
    const Assets assets(DD_SOURCE_DIR "/data");
    struct Case {
        const char* file;
        const char* name;
        std::size_t events;
    };
    for (const Case& c :
         {Case{"animations/coin_get.json", "Get", 1}, Case{"animations/trampoline_bounce.json", "Bounce", 0},
          Case{"animations/gift_popin.json", "Popin", 0}, Case{"animations/gift_popout.json", "Popout", 2},
          Case{"animations/gift_surprise.json", "SurpriseOpened", 0}}) {
        const auto clip = AnimationClip::Load(assets, c.file);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_FALSE(clip->tracks.empty()) << c.file;
        EXPECT_EQ(clip->events.size(), c.events) << c.file;
    }
}

}  // namespace

// A clip event receiver that throws is that component's fault alone, for both senders: it is
// logged once and switched off, the object's other receivers and the other animated objects of the
// frame still get their events, and animation goes on in later frames, also for objects animated
// only after the fault.
TEST(AnimationEvents, AThrowingReceiverIsSwitchedOffAndTheFramesOtherEventsStillArrive) {
    class Thrower : public Component, public AnimationEventReceiver {
    public:
        void Awake() override {
            AddAnimationEvent("Hit", [] { throw std::runtime_error("receiver broke"); });
        }
    };
    class Counter : public Component, public AnimationEventReceiver {
    public:
        std::vector<std::string> heard;
        void Awake() override {
            for (const char* name : {"Hit", "After"}) {
                AddAnimationEvent(name, [this, name] { heard.emplace_back(name); });
            }
        }
    };
    const std::string clip = R"("length": 1, "events": [{"t": 0.1, "name": "Hit"}, {"t": 0.2, "name": "After"}])";
    for (const bool viaAnimator : {false, true}) {
        SCOPED_TRACE(viaAnimator ? "Animator" : "Animation");
        test_support::LogCapture log;
        World world;
        auto animated = [&](const std::string& name, bool throws) -> Counter& {
            GameObject& o = world.CreateGameObject(name);
            if (throws) o.AddComponent<Thrower>();
            Counter& counter = o.AddComponent<Counter>();
            if (viaAnimator) {
                const std::string controller =
                    R"({"clips": {"E": {)" + clip +
                    R"(}}, "layers": [{"name": "Base", "states": [{"name": "E", "clip": "E"}]}]})";
                o.AddComponent<Animator>(AnimatorController::Parse(controller, "controller.json"));
            } else {
                Animation& a = o.AddComponent<Animation>();
                a.AddClip(AnimationClip::Parse("{\"name\": \"E\", " + clip + "}", "clip.json"));
                a.Play("E");
            }
            return counter;
        };
        Counter& first = animated("First", true);
        Counter& second = animated("Second", false);
        const std::vector<std::string> both = {"Hit", "After"};
        for (int i = 0; i < 4; ++i) world.Tick(0.125f);
        EXPECT_EQ(first.heard, both);
        EXPECT_EQ(second.heard, both) << "an object animated after the failing one lost its events";
        EXPECT_FALSE(first.gameObject().GetComponent<Thrower>()->enabled());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("on \"First\" failed in the clip event \"Hit\""), std::string::npos)
            << log.errors[0];

        Counter& later = animated("Later", false);
        for (int i = 0; i < 4; ++i) world.Tick(0.125f);
        EXPECT_EQ(later.heard, both);
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

// A clip whose property write throws switches off only the Animation playing it: the other clips
// of the frame are still written, and one added after the fault animates too.
TEST(AnimationClips, AThrowingPropertyWriteSwitchesOffOnlyItsAnimation) {
    class Gauge : public Component {
    public:
        bool broken = false;
        float value = 0.0f;
    };
    test_support::LogCapture log;
    World world;
    AnimatorSystem::Of(world).properties().Register("Gauge", "value", [](Gauge& g, float v) {
        if (g.broken) throw std::runtime_error("gauge broke");
        g.value = v;
    });
    auto animated = [&](const std::string& name, bool broken) -> Gauge& {
        GameObject& o = world.CreateGameObject(name);
        Gauge& gauge = o.AddComponent<Gauge>();
        gauge.broken = broken;
        Animation& a = o.AddComponent<Animation>();
        a.AddClip(AnimationClip::Parse(R"({"name": "Fill", "length": 1, "tracks": [
          {"path": "", "property": "Gauge.value", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}]}]})",
                                       "clip.json"));
        a.Play("Fill");
        return gauge;
    };
    Gauge& broken = animated("Broken", true);
    Gauge& sound = animated("Sound", false);
    for (int i = 0; i < 2; ++i) world.Tick(0.25f);
    EXPECT_NEAR(sound.value, 0.5f, 1e-6f);
    EXPECT_FALSE(broken.gameObject().GetComponent<Animation>()->enabled());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Animation on \"Broken\" failed in its animation: gauge broke"), std::string::npos)
        << log.errors[0];

    Gauge& later = animated("Later", false);
    world.Tick(0.25f);
    EXPECT_NEAR(later.value, 0.25f, 1e-6f);
    EXPECT_NEAR(sound.value, 0.75f, 1e-6f);
    EXPECT_EQ(log.errors.size(), 1u);
}
