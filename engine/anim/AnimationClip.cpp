#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace engine {

namespace {

// Index of the last key at or before `time`; keys are sorted and not empty.
template <class Key>
std::size_t KeyBefore(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

template <class Key>
float Fraction(const Key& a, const Key& b, float time) {
    const float span = b.time - a.time;
    return span > 0.0f ? Math::Clamp01((time - a.time) / span) : 1.0f;
}

}  // namespace

glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return Math::Identity;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const std::size_t i = KeyBefore(keys, time);
    return Math::Slerp(keys[i].value, keys[i + 1].value, Fraction(keys[i], keys[i + 1], time));
}

glm::vec3 SamplePosition(const std::vector<PositionKey>& keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const std::size_t i = KeyBefore(keys, time);
    return Math::LerpUnclamped(keys[i].value, keys[i + 1].value, Fraction(keys[i], keys[i + 1], time));
}

float AnimationClip::LocalTime(double elapsed) const {
    if (length <= 0.0f || elapsed <= 0.0) return 0.0f;
    if (!loop) return elapsed >= length ? length : static_cast<float>(elapsed);
    const double wrapped = elapsed - std::floor(elapsed / length) * length;
    return static_cast<float>(wrapped);
}

glm::vec3 AnimationClip::RootMotionAt(double elapsed) const {
    if (rootMotion.empty()) return glm::vec3(0.0f);
    const glm::vec3 start = SamplePosition(rootMotion, 0.0f);
    if (!loop || length <= 0.0f) return SamplePosition(rootMotion, LocalTime(elapsed)) - start;
    // Every completed loop adds one whole cycle's displacement, so a walk keeps going forward.
    const double loops = std::floor(std::max(0.0, elapsed) / length);
    const glm::vec3 cycle = SamplePosition(rootMotion, length) - start;
    return cycle * static_cast<float>(loops) + (SamplePosition(rootMotion, LocalTime(elapsed)) - start);
}

}  // namespace engine
