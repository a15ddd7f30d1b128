#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Math.h"

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keysIn) : keys(std::move(keysIn)) {
    // A key at a NaN time has no place in the order (and would break the sort's ordering rule).
    std::erase_if(keys, [](const Keyframe& key) { return std::isnan(key.time); });
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    auto sameTime = [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; };
    keys.erase(std::unique(keys.begin(), keys.end(), sameTime), keys.end());
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float slope = timeEnd == timeStart ? 0.0f : (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::WrapTime(float time) const {
    float first = keys.front().time;
    float last = keys.back().time;
    WrapMode mode;
    if (time < first) {
        mode = preWrapMode;
    } else if (time > last) {
        mode = postWrapMode;
    } else {
        return time;
    }
    float length = last - first;
    if (length <= 0.0f) return first;
    switch (mode) {
        case WrapMode::Loop: return first + Math::Repeat(time - first, length);
        case WrapMode::PingPong: return first + Math::PingPong(time - first, length);
        case WrapMode::Clamp: break;
    }
    return time < first ? first : last;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1) return keys.front().value;

    float t = WrapTime(time);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;

    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float value, const Keyframe& key) { return value < key.time; });
    // A NaN time falls through every comparison above; keeping the index in range lets it come out
    // as NaN instead of reading past the keys.
    std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(after - keys.begin()), keys.size() - 1);
    const Keyframe& k0 = keys[index - 1];
    const Keyframe& k1 = keys[index];

    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    // Cubic Hermite on the segment's own 0..1 parameter; the tangents are slopes per unit of time,
    // so they are scaled by the segment's length to become slopes per unit of the parameter.
    float dt = k1.time - k0.time;
    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * (k0.outTangent * dt) + h01 * k1.value + h11 * (k1.inTangent * dt);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) return -1;
    auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
    if (at != keys.end() && at->time == key.time) return -1;
    // The insertion may reallocate: take the index from the iterator it returns, after it.
    auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

void AnimationCurve::RemoveKey(std::size_t index) {
    if (index < keys.size()) keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
}

int AnimationCurve::MoveKey(std::size_t index, const Keyframe& key) {
    if (index >= keys.size() || std::isnan(key.time)) return -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i != index && keys[i].time == key.time) return -1;
    }
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    return AddKey(key);
}

}  // namespace engine
