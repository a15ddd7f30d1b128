/*
 * Works out the angle and sine between two rotations once, so that SlerpAcross can reuse them for
 * each fraction.
 */
#include "engine/anim/PoseMath.h"

namespace engine {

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
    // When linear, angle and sinAngle stay 0, so callers must test it before dividing.
    span.linear = cosTheta > pose::kStraight;
    if (!span.linear) {
        span.angle = std::acos(cosTheta);
        span.sinAngle = std::sin(span.angle);
    }
    return span;
}

}  // namespace engine
