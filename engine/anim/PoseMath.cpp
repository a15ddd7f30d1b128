#include "engine/anim/PoseMath.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/math/Math.h"

namespace engine {

namespace {

// glm::slerp's own choice between its straight and its spherical interpolation.
constexpr float kStraight = 1.0f - std::numeric_limits<float>::epsilon();

bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

SlerpSpan MakeSlerpSpan(const glm::quat& from, const glm::quat& to) {
    SlerpSpan span;
    span.from = from;
    span.to = to;
    span.far = to;
    float cosTheta = glm::dot(from, to);
    if (cosTheta < 0.0f) {
        span.far = -to;
        cosTheta = -cosTheta;
    }
    span.linear = cosTheta > kStraight;
    if (!span.linear) {
        span.angle = std::acos(cosTheta);
        span.sinAngle = std::sin(span.angle);
    }
    return span;
}

glm::quat SlerpAcross(const SlerpSpan& span, float t) {
    if (span.linear) return Math::Slerp(span.from, span.to, t);
    const float a = Math::Clamp01(t);
    return glm::normalize((std::sin((1.0f - a) * span.angle) * span.from + std::sin(a * span.angle) * span.far) /
                          span.sinAngle);
}

glm::quat SlerpWhole(const glm::quat& from, const glm::quat& to) {
    glm::quat far = to;
    float cosTheta = glm::dot(from, to);
    if (cosTheta < 0.0f) {
        far = -to;
        cosTheta = -cosTheta;
    }
    // The straight case, and a NaN that fails both of glm's tests, go the whole way.
    if (!(cosTheta <= kStraight)) return Math::Slerp(from, to, 1.0f);
    // With the fraction 1, glm's weight of `from` is sin(0 * angle), which is +0 for the finite
    // angle an arccosine of 0..1 gives, and its weight of `far` is sin(angle), its divisor too.
    const float sinAngle = std::sin(std::acos(cosTheta));
    return glm::normalize((0.0f * from + sinAngle * far) / sinAngle);
}

glm::quat BlendRotation(const glm::quat& from, const glm::quat& to, float t) {
    // Math::Slerp clamps its fraction: anything from 1 up is 1.
    return t >= 1.0f ? SlerpWhole(from, to) : Math::Slerp(from, to, t);
}

glm::quat RotationBlendMemo::Blend(const glm::quat& from, const glm::quat& to, float t) {
    if (remembers && std::memcmp(&t, &lastT, sizeof t) == 0 && SameBits(from, lastFrom) && SameBits(to, lastTo)) {
        return lastResult;
    }
    remembers = true;
    lastFrom = from;
    lastTo = to;
    lastT = t;
    lastResult = BlendRotation(from, to, t);
    return lastResult;
}

}  // namespace engine
