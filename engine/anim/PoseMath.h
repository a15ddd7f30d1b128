#pragma once
// The two spherical interpolations that take most of a character's posing, made cheaper without
// changing their results: each gives exactly the bits Math::Slerp gives for the same arguments.
// Math::Slerp is glm::slerp normalised, which costs an arccosine and three sines; here only the
// work whose value is known before the frame (the angle between two fixed keys) or known outright
// (the sine of nothing, for a blend in full) is left out, and every operation that is kept is the
// same one on the same values, in the same order. Poses, and so the game's replays, stay the same.
//
// They are inline because they run a few dozen times a rig a frame: a call per sample, and a
// rotation handed back through registers only to be stored, cost as much as the arithmetic.
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Math.h"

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

namespace pose {

// glm::slerp's own choice between its straight and its spherical interpolation.
inline constexpr float kStraight = 1.0f - std::numeric_limits<float>::epsilon();

inline bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace pose

SlerpSpan MakeSlerpSpan(const glm::quat& from, const glm::quat& to);

// Math::Slerp(span.from, span.to, t).
inline glm::quat SlerpAcross(const SlerpSpan& span, float t) {
    if (span.linear) return Math::Slerp(span.from, span.to, t);
    const float a = Math::Clamp01(t);
    return glm::normalize((std::sin((1.0f - a) * span.angle) * span.from + std::sin(a * span.angle) * span.far) /
                          span.sinAngle);
}

// Math::Slerp(from, to, 1): a layer or a clip that covers a bone in full.
inline glm::quat SlerpWhole(const glm::quat& from, const glm::quat& to) {
    glm::quat far = to;
    float cosTheta = glm::dot(from, to);
    if (cosTheta < 0.0f) {
        far = -to;
        cosTheta = -cosTheta;
    }
    // The straight case, and a NaN that fails both of glm's tests, go the whole way.
    if (!(cosTheta <= pose::kStraight)) return Math::Slerp(from, to, 1.0f);
    // With the fraction 1, glm's weight of `from` is sin(0 * angle), which is +0 for the finite
    // angle an arccosine of 0..1 gives, and its weight of `far` is sin(angle), its divisor too.
    const float sinAngle = std::sin(std::acos(cosTheta));
    return glm::normalize((0.0f * from + sinAngle * far) / sinAngle);
}

// Math::Slerp(from, to, t), through SlerpWhole where t reaches 1.
inline glm::quat BlendRotation(const glm::quat& from, const glm::quat& to, float t) {
    // Math::Slerp clamps its fraction: anything from 1 up is 1.
    return t >= 1.0f ? SlerpWhole(from, to) : Math::Slerp(from, to, t);
}

// BlendRotation that remembers its last blend: a bone held by a single key over its bind pose is
// blended from the same bits to the same bits every frame, and gets the same answer back without
// the work. Only bit-for-bit equal arguments count as the same.
class RotationBlendMemo {
public:
    glm::quat Blend(const glm::quat& from, const glm::quat& to, float t) {
        if (remembers && std::memcmp(&t, &lastT, sizeof t) == 0 && pose::SameBits(from, lastFrom) &&
            pose::SameBits(to, lastTo)) {
            return lastResult;
        }
        remembers = true;
        lastFrom = from;
        lastTo = to;
        lastT = t;
        lastResult = BlendRotation(from, to, t);
        return lastResult;
    }

private:
    glm::quat lastFrom{0.0f, 0.0f, 0.0f, 0.0f}, lastTo{0.0f, 0.0f, 0.0f, 0.0f};
    glm::quat lastResult{1.0f, 0.0f, 0.0f, 0.0f};
    float lastT = 0.0f;
    bool remembers = false;
};

}  // namespace engine
