#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine::Math {

// ---- scalars ---------------------------------------------------------------------------------

float Clamp(float value, float min, float max) {
    // Written out rather than std::clamp: a reversed range must not be undefined behaviour.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

float Repeat(float t, float length) {
    // The clamp catches the float rounding that can put t - floor(t / length) * length a hair
    // outside the range for large t.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

int RoundToInt(float value) {
    float rounded = std::round(value);  // halves away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5f) {
        rounded = 2.0f * std::round(value * 0.5f);
    }
    return static_cast<int>(rounded);
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, Epsilon * 8.0f);
}

// ---- angles in degrees -----------------------------------------------------------------------

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// ---- vectors ---------------------------------------------------------------------------------

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
glm::vec4 LerpUnclamped(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    glm::vec3 toTarget = target - current;
    float distance = glm::length(toTarget);
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) return target;
    return current + toTarget / distance * maxDistanceDelta;
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    // atan2 of |cross| and dot keeps its precision near 0 and 180 degrees, where acos of the
    // normalised dot loses it; it also gives 0 for zero vectors without a division.
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Rad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

// Below this squared length a vector has no usable direction.
static constexpr float kMinDirectionSqr = 1e-10f;

glm::vec3 Normalized(const glm::vec3& v) {
    float lengthSqr = glm::dot(v, v);
    if (lengthSqr < kMinDirectionSqr) return glm::vec3(0.0f);
    return v / std::sqrt(lengthSqr);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
    float lengthSqr = glm::dot(v, v);
    if (lengthSqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(lengthSqr));
}

glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
    float normalSqr = glm::dot(onNormal, onNormal);
    if (normalSqr < kMinDirectionSqr) return glm::vec3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / normalSqr);
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) { return v - Project(v, planeNormal); }

// ---- rotations -------------------------------------------------------------------------------

glm::quat AngleAxis(float angleDegrees, const glm::vec3& axis) {
    glm::vec3 unit = Normalized(axis);
    if (unit == glm::vec3(0.0f)) return Identity;
    return glm::angleAxis(angleDegrees * Deg2Rad, unit);
}

glm::quat Euler(float x, float y, float z) { return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward); }

glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// Decomposition noise below this many degrees is reported as 0 rather than as 359.99999, so that
// Euler(0, 0, 0) reads back as zeros and "angle > 180" tests do not flip on rounding.
static constexpr float kEulerSnapDegrees = 1e-4f;

static float WrapDegrees(float degrees) {
    float wrapped = Repeat(degrees, 360.0f);
    if (wrapped >= 360.0f - kEulerSnapDegrees || wrapped < kEulerSnapDegrees) return 0.0f;
    return wrapped;
}

glm::vec3 EulerAngles(const glm::quat& q) {
    // With R = Ry * Rx * Rz (rows r, columns c): R[1][2] = -sin x, R[1][0] = cos x sin z,
    // R[1][1] = cos x cos z, R[0][2] = sin y cos x, R[2][2] = cos y cos x. glm stores m[c][r].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float r12 = m[2][1], r10 = m[0][1], r11 = m[1][1], r02 = m[2][0], r22 = m[2][2];
    float cosX = std::sqrt(r10 * r10 + r11 * r11);
    float x = std::atan2(-r12, cosX);
    float y, z;
    // At the poles only y + z (or y - z) is defined; the whole turn goes into y.
    // There R[0][0] = cos y and R[2][0] = -sin y once z is taken as 0. The threshold (x within
    // 0.006 degrees of a pole) is where the float error of y and z below would pass a few hundredths
    // of a degree.
    if (cosX < 1e-4f) {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        y = std::atan2(r02, r22);
        z = std::atan2(r10, r11);
    }
    return {WrapDegrees(x * Rad2Deg), WrapDegrees(y * Rad2Deg), WrapDegrees(z * Rad2Deg)};
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = Normalized(from);
    glm::vec3 b = Normalized(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return Identity;
    float cosAngle = glm::dot(a, b);
    if (cosAngle >= 1.0f - 1e-6f) return Identity;
    if (cosAngle <= -1.0f + 1e-6f) {
        // Opposite directions: any axis perpendicular to a gives a shortest (half) turn.
        glm::vec3 axis = glm::cross(Right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Up, a);
        return glm::angleAxis(PI, glm::normalize(axis));
    }
    glm::vec3 axis = glm::cross(a, b);
    float s = std::sqrt((1.0f + cosAngle) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 z = Normalized(forward);
    if (z == glm::vec3(0.0f)) return Identity;
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-10f) return FromToRotation(Forward, z);
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    // glm::slerp negates b when the dot is negative (the short way) and falls back to an
    // unnormalised lerp for nearly equal rotations, hence the normalize.
    return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    glm::quat r = glm::conjugate(a) * b;
    float vectorLength = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(vectorLength, std::fabs(r.w)) * Rad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace engine::Math
