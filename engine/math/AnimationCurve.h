#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Keyframe.h"

namespace engine {

// A float function of time made of cubic Hermite segments between keys, as tuning data describes
// speeds, heights and probabilities over time. Keys are always sorted by time and no two share a
// time. Outside the keys' range the wrap modes decide what is read.
class AnimationCurve {
public:
    enum class WrapMode {
        Clamp,     // hold the first (last) key's value
        Loop,      // repeat the keyed range
        PingPong,  // run the keyed range back and forth
    };

    AnimationCurve() = default;
    // Keys in any order; of keys sharing a time only the first is kept, keys at a NaN time are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // S-shape with flat ends (zero tangents) between the two points.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat line at value from timeStart to timeEnd.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for an empty curve, the key's value for a single key.
    float Evaluate(float time) const;

    // The lowest value Evaluate gives for a time in [from, to]. Found analytically, not by
    // sampling: a segment's cubic is lowest at an end or where its derivative (a quadratic) is 0,
    // so Evaluate at those times, at the keys and at the bounds gives the minimum up to float
    // rounding, however narrow a dip between two keys is. Where [from, to] reaches past the keys
    // under Loop or PingPong it takes the whole keyed range's minimum (a bound that may be lower
    // than the true one when only a part of a repeat is covered). NaN when a value there is NaN.
    // `atTime`, when given, receives the earliest time found with that value.
    float Minimum(float from, float to, float* atTime = nullptr) const;

    // Inserts the key in time order and returns its index, or -1 (nothing added) when a key already
    // sits at that time.
    int AddKey(const Keyframe& key);
    // The key gets flat (zero) tangents.
    int AddKey(float time, float value);
    void RemoveKey(std::size_t index);
    // Replaces key index and returns its new index after re-sorting, or -1 (curve unchanged)
    // when another key sits at the new time.
    int MoveKey(std::size_t index, const Keyframe& key);
    void ClearKeys() { keys.clear(); }

    const std::vector<Keyframe>& Keys() const { return keys; }
    std::size_t Length() const { return keys.size(); }
    const Keyframe& operator[](std::size_t index) const { return keys[index]; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    float WrapTime(float time) const;

    std::vector<Keyframe> keys;
};

}  // namespace engine
