#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

float AnimationCurve::Minimum(float from, float to, float* atTime) const {
    if (atTime) *atTime = from;
    if (keys.size() < 2 || !(from <= to)) return Evaluate(from);
    float lowest = std::numeric_limits<float>::infinity();
    float lowestAt = from;
    bool nan = false;
    const auto take = [&](float time) {
        const float v = Evaluate(time);
        if (std::isnan(v)) nan = true;
        if (v < lowest || (v == lowest && time < lowestAt)) {
            lowest = v;
            lowestAt = time;
        }
    };
    float first = keys.front().time, last = keys.back().time;
    // Repeats outside the keys: the keyed range is searched whole.
    if ((from < first && preWrapMode != WrapMode::Clamp) || (to > last && postWrapMode != WrapMode::Clamp)) {
        from = std::min(from, first);
        to = std::max(to, last);
    }
    take(from);
    take(to);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& k0 = keys[i];
        const Keyframe& k1 = keys[i + 1];
        const float lo = std::max(from, k0.time), hi = std::min(to, k1.time);
        if (lo > hi) continue;
        take(lo);
        take(hi);
        // A stepped segment holds k0's value, which its start already gave.
        if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) continue;
        // Evaluate's cubic in the segment's parameter s: a s^3 + b s^2 + c s + v0, whose
        // derivative 3a s^2 + 2b s + c is 0 at the turning points. Solved in double.
        const double dt = static_cast<double>(k1.time) - k0.time;
        const double m0 = k0.outTangent * dt, m1 = k1.inTangent * dt;
        const double v0 = k0.value, v1 = k1.value;
        const double a = 2.0 * v0 + m0 - 2.0 * v1 + m1;
        const double b = -3.0 * v0 - 2.0 * m0 + 3.0 * v1 - m1;
        const double c = m0;
        double roots[2];
        int count = 0;
        if (std::fabs(a) < 1e-12 * (std::fabs(b) + std::fabs(c) + 1e-30)) {
            if (b != 0.0) roots[count++] = -c / (2.0 * b);
        } else {
            const double disc = 4.0 * b * b - 12.0 * a * c;
            if (disc >= 0.0) {
                const double root = std::sqrt(disc);
                roots[count++] = (-2.0 * b + root) / (6.0 * a);
                roots[count++] = (-2.0 * b - root) / (6.0 * a);
            }
        }
        for (int r = 0; r < count; ++r) {
            if (!(roots[r] > 0.0 && roots[r] < 1.0)) continue;
            const float time = static_cast<float>(k0.time + roots[r] * dt);
            if (time > lo && time < hi) take(time);
        }
    }
    if (atTime) *atTime = lowestAt;
    return nan ? std::numeric_limits<float>::quiet_NaN() : lowest;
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
