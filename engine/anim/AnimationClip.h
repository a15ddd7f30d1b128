#pragma once
// An animation: bone rotations (and optional position offsets) keyed over time by bone, property
// tracks keyed on objects of the animated tree, and named events at set times.
//
// Bone curves serve the character rigs: a curve refers to its bone by the number its
// AnimatorController gives the bone name. Rotations are absolute local rotations of the bone
// (relative to its parent); positions are offsets from the bone's bind position, so one clip fits
// rigs of different proportions. Between two bone keys values are interpolated linearly (slerp for
// rotations).
//
// Property tracks serve props and screens: each names an object by its path below the animated
// object ("" is the animated object itself, "Icon/Glow" a grandchild) and a property registered in
// the world's PropertyRegistry ("Transform.localScale", "GameObject.active", "CanvasGroup.alpha").
// A track's channels are AnimationCurves, so keys carry tangents; a bool track steps.
//
// Every key list holds its first value before its first key and its last value after its last key.
// A clip that does not loop holds its last frame once its playhead passes the end.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/PoseMath.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

class Assets;

struct RotationKey {
    float time = 0.0f;  // seconds from the clip's start
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct BoneCurve {
    int bone = -1;                      // index into AnimatorController::bones
    std::vector<RotationKey> rotation;  // sorted by time; empty: the clip leaves the rotation alone
    std::vector<PositionKey> position;  // sorted by time; empty: the clip leaves the position alone
    // One per pair of neighbouring rotation keys, worked out once when the clip is read
    // (PrepareSpans), so that a frame's sample costs no arccosine. A curve without them (or with
    // keys changed since) samples without them, to the same result.
    std::vector<SlerpSpan> spans;

    void PrepareSpans();
};

// What a property track holds, and so which setter a property must have to take it: a float
// (one channel), a vector (three), a colour (four: red, green, blue, alpha) or a bool (one channel,
// stepping; above 0.5 is true).
enum class PropertyKind { Float, Vector3, Colour, Bool };

int ChannelCount(PropertyKind kind);
const char* KindName(PropertyKind kind);

struct PropertyTrack {
    std::string path;      // object below the animated one, names separated by '/'; "" = itself
    std::string property;  // "<Type>.<field>" as registered
    PropertyKind kind = PropertyKind::Float;
    std::vector<AnimationCurve> channels;  // ChannelCount(kind) curves
    // Index into the owning AnimatorController's property list; -1 in a clip no controller owns.
    int binding = -1;

    // The channels at `time`, unused channels 0; a bool reads 1 or 0.
    glm::vec4 Sample(float time) const;
};

// Calls the handler named `functionName` on the animated object's components when the playhead
// passes `time` (see AnimationEventReceiver).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds; a looping clip repeats after this
    bool loop = false;
    std::vector<BoneCurve> curves;
    std::vector<PropertyTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time, each within 0..length
    // Displacement of the animated object itself from the clip's start, in its local axes; only
    // used when the Animator applies root motion.
    std::vector<PositionKey> rootMotion;

    // Time inside the clip for a playhead that has run `elapsed` seconds: wrapped for a looping
    // clip, held at the end otherwise.
    float LocalTime(double elapsed) const;
    // Root displacement accumulated over `elapsed` seconds of play, loops included.
    glm::vec3 RootMotionAt(double elapsed) const;

    // Appends the events the playhead passes going from `from` to `to` seconds of play (loops
    // unwrapped), in the order it passes them. An event fires when its time t satisfies
    // from < t <= to, so an event lying exactly on the end of one update fires in that update and
    // not again in the next; `includeStart` (a playhead's first update) also takes t == from. A
    // looping clip fires its events on every loop; an event at 0 and one at `length` both fire at
    // each wrap (the one closing the loop first).
    void EventsBetween(double from, double to, bool includeStart, std::vector<const AnimationEvent*>& out) const;

    // A clip file (format in AnimationFileReader.h); throws AnimationFileError naming the file and
    // the place.
    static std::shared_ptr<const AnimationClip> Parse(std::string_view json, std::string_view sourceName);
    static std::shared_ptr<const AnimationClip> Load(const Assets& assets, std::string_view relative);
};

glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time);

namespace sampling {

// Index of the first key of the pair around `time`; keys are sorted and at least two. A NaN
// time passes every comparison of the search: keeping the pair in range lets it sample as NaN
// instead of reading past the last key.
template <class Key>
std::size_t KeyBefore(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const std::size_t after = static_cast<std::size_t>(it - keys.begin());
    return std::min(after == 0 ? 0 : after - 1, keys.size() - 2);
}

// How far `time` is from key a to key b, 0..1.
template <class Key>
float Fraction(const Key& a, const Key& b, float time) {
    const float span = b.time - a.time;
    return span > 0.0f ? Math::Clamp01((time - a.time) / span) : 1.0f;
}

}  // namespace sampling

// SampleRotation of a curve's rotation keys, through its spans when they are prepared. Inline,
// as it runs for every keyed bone of every layer of every rig each frame.
inline glm::quat SampleRotation(const BoneCurve& curve, float time) {
    const std::vector<RotationKey>& rotation = curve.rotation;
    if (rotation.size() < 2 || curve.spans.size() + 1 != rotation.size()) return SampleRotation(rotation, time);
    if (time <= rotation.front().time) return rotation.front().value;
    if (time >= rotation.back().time) return rotation.back().value;
    const std::size_t i = sampling::KeyBefore(rotation, time);
    const SlerpSpan& span = curve.spans[i];
    // Keys changed after the spans were made are sampled as they are now.
    if (!pose::SameBits(span.from, rotation[i].value) || !pose::SameBits(span.to, rotation[i + 1].value)) {
        return SampleRotation(rotation, time);
    }
    return SlerpAcross(span, sampling::Fraction(rotation[i], rotation[i + 1], time));
}
glm::vec3 SamplePosition(const std::vector<PositionKey>& keys, float time);

}  // namespace engine
