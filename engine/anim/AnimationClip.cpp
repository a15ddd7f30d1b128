#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimationFileReader.h"
#include "engine/math/Math.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {

// A frame can pass many loops of a very short clip; beyond this many, events of the extra loops are
// dropped rather than letting one frame call a handler thousands of times.
constexpr double kMaxLoopsPerUpdate = 64.0;

}  // namespace

glm::quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
    if (keys.empty()) return Math::Identity;
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const std::size_t i = sampling::KeyBefore(keys, time);
    return Math::Slerp(keys[i].value, keys[i + 1].value, sampling::Fraction(keys[i], keys[i + 1], time));
}

void BoneCurve::PrepareSpans() {
    spans.clear();
    for (std::size_t i = 1; i < rotation.size(); ++i)
        spans.push_back(MakeSlerpSpan(rotation[i - 1].value, rotation[i].value));
}

glm::vec3 SamplePosition(const std::vector<PositionKey>& keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const std::size_t i = sampling::KeyBefore(keys, time);
    return Math::LerpUnclamped(keys[i].value, keys[i + 1].value, sampling::Fraction(keys[i], keys[i + 1], time));
}

int ChannelCount(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Vector3: return 3;
        case PropertyKind::Colour: return 4;
        case PropertyKind::Float:
        case PropertyKind::Bool: break;
    }
    return 1;
}

// The wording completes "must be ..." in the reader's message about a key whose kind differs from
// the track's first.
const char* KindName(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Float: return "a number";
        case PropertyKind::Vector3: return "3 numbers";
        case PropertyKind::Colour: return "a colour of 4 numbers";
        case PropertyKind::Bool: return "true or false";
    }
    return "?";
}

namespace {

// A channel keyed +0 throughout with flat slopes (the still axes of a spin) evaluates to +0 anywhere
// from its first key to its last: at a key it gives the key's +0, and between two keys each term
// of the Hermite sum is a signed zero, the far key's value times its weight (which is not negative)
// a +0, and a sum of zeros that holds a +0 is +0. So the sum is not worked out there. A -0 key, a
// slope or a time outside the keys (where the curve's wrap modes apply) goes to Evaluate.
bool FlatZeroAt(const AnimationCurve& curve, float time) {
    const std::vector<Keyframe>& keys = curve.Keys();
    if (keys.empty() || !(time >= keys.front().time && time <= keys.back().time)) return false;
    for (const Keyframe& k : keys) {
        if (std::bit_cast<std::uint32_t>(k.value) != 0u || k.inTangent != 0.0f || k.outTangent != 0.0f) return false;
    }
    return true;
}

}  // namespace

glm::vec4 PropertyTrack::Sample(float time) const {
    glm::vec4 out(0.0f);
    const std::size_t n = std::min<std::size_t>(channels.size(), 4);
    for (std::size_t c = 0; c < n; ++c) {
        if (!FlatZeroAt(channels[c], time)) out[static_cast<glm::length_t>(c)] = channels[c].Evaluate(time);
    }
    if (kind == PropertyKind::Bool) out.x = out.x > 0.5f ? 1.0f : 0.0f;
    return out;
}

float AnimationClip::LocalTime(double elapsed) const {
    if (length <= 0.0f || elapsed <= 0.0) return 0.0f;
    if (!loop) return elapsed >= length ? length : static_cast<float>(elapsed);
    // With length 2, elapsed 5 gives 5 - 2 * 2 = 1, and elapsed 4 gives 0, so a loop's exact end
    // shows its first frame. The wrap is done in double and narrowed afterwards, which keeps
    // precision on a long-running playhead.
    const double wrapped = elapsed - std::floor(elapsed / length) * length;
    return static_cast<float>(wrapped);
}

glm::vec3 AnimationClip::RootMotionAt(double elapsed) const {
    if (rootMotion.empty()) return glm::vec3(0.0f);
    // Subtracting the value at 0 makes the displacement start from zero even when the first key
    // does not.
    const glm::vec3 start = SamplePosition(rootMotion, 0.0f);
    if (!loop || length <= 0.0f) return SamplePosition(rootMotion, LocalTime(elapsed)) - start;
    // Every completed loop adds one whole cycle's displacement, so a walk keeps going forward.
    const double loops = std::floor(std::max(0.0, elapsed) / length);
    const glm::vec3 cycle = SamplePosition(rootMotion, length) - start;
    // With length 2 and keys going from 0 to 3 along one axis, elapsed 5 gives 2 loops * 3 + 1.5 =
    // 7.5.
    return cycle * static_cast<float>(loops) + (SamplePosition(rootMotion, LocalTime(elapsed)) - start);
}

void AnimationClip::EventsBetween(double from, double to, bool includeStart,
                                  std::vector<const AnimationEvent*>& out) const {
    if (events.empty() || to < from) return;
    auto passed = [&](double t) { return (includeStart ? t >= from : t > from) && t <= to; };
    if (!loop || length <= 0.0f) {
        for (const AnimationEvent& e : events) {
            if (passed(e.time)) out.push_back(&e);
        }
        return;
    }
    const double span = length;
    const double first = std::floor(from / span);
    const double last = std::min(std::floor(to / span), first + kMaxLoopsPerUpdate);
    // Event times are unfolded by whole loops before the test. With length 1, going from 0.9 to
    // 1.0 visits k = 0 and k = 1: an event at 1 passes in the first and an event at 0 in the
    // second, both at time 1.
    for (double k = first; k <= last; k += 1.0) {
        for (const AnimationEvent& e : events) {
            if (passed(k * span + e.time)) out.push_back(&e);
        }
    }
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view sourceName) {
    const AnimationFileReader reader(sourceName);
    return std::make_shared<const AnimationClip>(reader.ReadClipFile(reader.Parse(json)));
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const Assets& assets, std::string_view relative) {
    std::string text;
    try {
        text = assets.ReadText(relative);
    } catch (const AssetError& e) {
        // Rethrown so that callers of Load meet one error type, whether the file is unreadable or
        // malformed.
        throw AnimationFileError(e.what());
    }
    return Parse(text, assets.Resolve(relative).string());
}

}  // namespace engine
