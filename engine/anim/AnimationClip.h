#pragma once
// A procedural animation: bone rotations (and optional position offsets) keyed over time by bone,
// and named events at set times. Clips belong to an AnimatorController, which numbers the bones
// that its clips move; a curve refers to its bone by that number.
//
// Rotations are absolute local rotations of the bone (relative to its parent). Positions are
// offsets from the bone's bind position, so one clip fits rigs of different proportions.
// Between two keys values are interpolated linearly (slerp for rotations); before the first key the
// first value holds, after the last key the last value holds.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct RotationKey {
    float time = 0.0f;  // seconds from the clip's start
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

struct BoneCurve {
    int bone = -1;  // index into AnimatorController::bones
    std::vector<RotationKey> rotation;  // sorted by time; empty: the clip leaves the rotation alone
    std::vector<PositionKey> position;  // sorted by time; empty: the clip leaves the position alone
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
    std::vector<AnimationEvent> events;  // sorted by time, each within 0..length
    // Displacement of the animated object itself from the clip's start, in its local axes; only
    // used when the Animator applies root motion.
    std::vector<PositionKey> rootMotion;

    // Time inside the clip for a playhead that has run `elapsed` seconds: wrapped for a looping
    // clip, held at the end otherwise.
    float LocalTime(double elapsed) const;
    // Root displacement accumulated over `elapsed` seconds of play, loops included.
    glm::vec3 RootMotionAt(double elapsed) const;
};

glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time);
glm::vec3 SamplePosition(const std::vector<PositionKey>& keys, float time);

}  // namespace engine
