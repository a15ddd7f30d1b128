#pragma once
// Plays named clips on a prop or a widget, one at a time, without a state machine:
//
//     auto& pop = button.AddComponent<engine::Animation>();
//     pop.AddClip(engine::AnimationClip::Load(assets, "animations/popin.json"));
//     pop.updateMode = engine::Animation::UpdateMode::UnscaledTime;  // runs while the game is frozen
//     pop.Play("Popin");
//
// The clip's property tracks are written to the objects below this one (see PropertyRegistry); its
// events reach the AnimationEventReceiver components of this object, as the Animator's do.
//
// Updates: the world's AnimatorSystem advances every Animation once a frame in the animation phase
// (after tweens, before LateUpdate), on game time, or on real time with UnscaledTime. Play takes
// effect at that next advance: it plays from 0 by the frame's time, firing the events at the clip's
// start too, and writes the pose of the time reached.
// A disabled Animation does not advance and keeps its place.
//
// A looping clip plays until Stop or another Play. A clip that does not loop plays once and holds its
// last frame: at the advance that reaches its end it writes the end pose, fires the events up to the
// end (an end event included), stops playing and then raises `clipEnded`. Stop keeps the current pose.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventSender.h"
#include "engine/anim/PropertyRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Animation : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1.0f;  // multiplies the playback; 0 (or below) pauses
    // The clip played when the component starts; "" plays nothing until Play.
    std::string playOnStart;

    // A clip of the same name replaces the earlier one (a playing one plays on with the old data).
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clipList; }

    // Starts the clip from its beginning (again, when it is the one playing); false, with a
    // warning, when no clip has that name.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return playing; }
    bool IsPlaying(std::string_view name) const { return playing && current && current->name == name; }
    // The clip playing or last played ("" before the first Play).
    std::string_view currentClip() const { return current ? std::string_view(current->name) : std::string_view(); }
    // Seconds of the current clip played, speed applied, loops not wrapped.
    double time() const { return elapsed; }

    // Raised with the clip's name when a clip that does not loop has played to its end.
    Event<const std::string&> clipEnded;

    // Advances the playing clip by `deltaTime` seconds, writes its pose and fires its events. The
    // world calls this; tests and tools may call it directly.
    void Advance(float deltaTime);
    // Finds the objects of the playing clip's tracks again (after objects were added). Play binds
    // its clip, and the destruction of a bound object makes the next advance look again.
    void Rebind() { bound = false; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;

    void Bind();

    std::vector<std::shared_ptr<const AnimationClip>> clipList;
    std::shared_ptr<const AnimationClip> current;
    std::vector<PropertyRegistry::Binding> bindings;  // one per track of `current`, by handle
    std::vector<std::string> warnedTracks;
    AnimationEventSender sender;
    std::uint64_t plays = 0;  // counts Play calls, so an event handler's Play ends the old clip's events
    double elapsed = 0.0;
    bool playing = false;
    bool fresh = false;  // no advance since Play: events at the start still fire
    bool bound = false;
};

}  // namespace engine
