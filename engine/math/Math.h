#pragma once

// Scalar, vector and rotation helpers with the conventions the game's numbers were tuned in:
// left-handed axes (+x right, +y up, +z forward), angles in degrees, rotations as glm quaternions.
// glm's quaternion algebra already matches those conventions (rotating forward by +90 degrees about
// +y gives +x), so these helpers only add the degree units and the conventions of Euler angles.
//
// Sections: constants; scalars; angles in degrees; vectors; rotations.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::Math {

// ---- constants -------------------------------------------------------------------------------

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive float: the floor of the tolerance of Approximately near zero.
inline constexpr float Epsilon = 1.401298464e-45f;

inline const glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline const glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline const glm::vec3 Right{1.0f, 0.0f, 0.0f};
inline const glm::quat Identity{1.0f, 0.0f, 0.0f, 0.0f};  // glm order: w, x, y, z

// ---- scalars ---------------------------------------------------------------------------------

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

// t is clamped to 0..1; the Unclamped forms extrapolate.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// 0 when a == b (there is no meaningful fraction of an empty range).
float InverseLerp(float a, float b, float value);

// Moves by at most maxDelta and lands exactly on target; a negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);

// Hermite ease between from and to, t clamped to 0..1.
float SmoothStep(float from, float to, float t);

// Wraps t into 0..length (t - floor(t / length) * length, so negative t wraps upwards).
float Repeat(float t, float length);
// Goes 0 -> length -> 0 as t goes 0 -> length -> 2 * length.
float PingPong(float t, float length);

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), whatever the FPU rounding mode.
int RoundToInt(float value);
// 1 for zero and positive values, -1 for negative ones.
float Sign(float value);
// Equal within a millionth of the larger magnitude (and within a few denormals near zero).
bool Approximately(float a, float b);

// ---- angles in degrees -----------------------------------------------------------------------

// Shortest difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// MoveTowards that takes the short way round and lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);

// ---- vectors ---------------------------------------------------------------------------------

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
// Colours are RGBA in 0..1; every channel, alpha included, is interpolated.
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);
glm::vec4 LerpUnclamped(const glm::vec4& a, const glm::vec4& b, float t);

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);

// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Angle with the sign of the turn seen along axis: positive when from -> to turns clockwise looking
// down the axis in our left-handed frame, so SignedAngle(Forward, Right, Up) == +90.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

// Unit vector, or zero for vectors too short to have a direction.
glm::vec3 Normalized(const glm::vec3& v);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);

// ---- rotations -------------------------------------------------------------------------------

// Rotation of angleDegrees about axis (any length); identity for a zero axis.
glm::quat AngleAxis(float angleDegrees, const glm::vec3& axis);

// Euler angles in degrees, applied about Z, then X, then Y: q = qy * qx * qz.
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);
// The inverse of Euler, each angle in [0, 360). X comes out in [0, 90] or [270, 360); at the poles
// (X = +-90) the roll is folded into Y and Z is 0.
glm::vec3 EulerAngles(const glm::quat& q);

// Rotation whose +z is forward and whose +y is as close to up as forward allows. Identity for a zero
// forward; when forward is parallel to up the shortest turn from +z to forward is used instead.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
// Shortest rotation taking the direction of from to the direction of to; identity for zero vectors.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Spherical interpolation the short way round; t clamped to 0..1 (Unclamped extrapolates, which the
// overshooting eases need). The result is normalised.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Angle in degrees of the smallest rotation between a and b, 0..180.
float Angle(const glm::quat& a, const glm::quat& b);
// Turns from towards to by at most maxDegreesDelta, landing exactly on to.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);

}  // namespace engine::Math
