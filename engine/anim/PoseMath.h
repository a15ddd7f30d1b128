#pragma once
// The two spherical interpolations that take most of a character's posing, made cheaper without
// changing their results: each gives exactly the bits Math::Slerp gives for the same arguments.
// Math::Slerp is glm::slerp normalised, which costs an arccosine and three sines; here only the
// work whose value is known before the frame (the angle between two fixed keys) or known outright
// (the sine of nothing, for a blend in full) is left out, and every operation that is kept is the
// same one on the same values, in the same order. Poses, and so the game's replays, stay the same.
#include <glm/gtc/quaternion.hpp>

namespace engine {

// What glm::slerp works out of two rotations before it looks at the fraction.
struct SlerpSpan {
    glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat far{1.0f, 0.0f, 0.0f, 0.0f};  // `to`, turned round when that is the shorter way
    float angle = 0.0f;                     // between `from` and `far`
    float sinAngle = 0.0f;
    bool linear = false;  // so close together that glm interpolates them straight
};

SlerpSpan MakeSlerpSpan(const glm::quat& from, const glm::quat& to);
// Math::Slerp(span.from, span.to, t).
glm::quat SlerpAcross(const SlerpSpan& span, float t);
// Math::Slerp(from, to, 1): a layer or a clip that covers a bone in full.
glm::quat SlerpWhole(const glm::quat& from, const glm::quat& to);
// Math::Slerp(from, to, t), through SlerpWhole where t reaches 1.
glm::quat BlendRotation(const glm::quat& from, const glm::quat& to, float t);

// BlendRotation that remembers its last blend: a bone held by a single key over its bind pose is
// blended from the same bits to the same bits every frame, and gets the same answer back without
// the work. Only bit-for-bit equal arguments count as the same.
class RotationBlendMemo {
public:
    glm::quat Blend(const glm::quat& from, const glm::quat& to, float t);

private:
    glm::quat lastFrom{0.0f, 0.0f, 0.0f, 0.0f}, lastTo{0.0f, 0.0f, 0.0f, 0.0f};
    glm::quat lastResult{1.0f, 0.0f, 0.0f, 0.0f};
    float lastT = 0.0f;
    bool remembers = false;
};

}  // namespace engine
