/*
 * Builds AnimationClip values from parsed JSON, checking as it goes and throwing at the first
 * fault it meets. Parse gives the tree, ReadClipFile checks the top of a clip file, and ReadClip
 * reads the body, handing its property tracks to ReadTrack and its bone and root motion keys to
 * ReadBoneKeys. The clip's length is read before anything timed, because keys and events are
 * checked against it. A place string grows through Child as reading goes deeper, so that Fail can
 * say where it stopped. The reader's one piece of state is the file name, and a clip under
 * construction is a local, so a throw leaves nothing half read behind.
 */
#include "engine/anim/AnimationFileReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/data/JsonReader.h"
#include "engine/math/Math.h"

namespace engine {

namespace {

using Json = AnimationFileReader::Json;

// Shared by rotation, position and root motion keys, which differ only in the member that holds
// the three numbers and in how `convert` turns them into the key's value. An empty list is
// accepted and gives no keys.
template <class Key, class Convert>
std::vector<Key> ReadBoneKeys(const AnimationFileReader& r, const Json& list, const std::string& where, float length,
                              const char* valueKey, Convert convert) {
    std::vector<Key> keys;
    r.Array(list, where);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = AnimationFileReader::Child(where, i);
        const Json& k = list[i];
        if (!k.is_object()) r.Fail(at, "must be an object");
        Key key;
        key.time = r.Number(r.Member(k, "t", at), AnimationFileReader::Child(at, "t"));
        // Both ends are allowed: in a clip of 0.5 seconds, keys at 0 and at 0.5 pass and one at
        // 0.6 fails.
        if (key.time < 0.0f || key.time > length)
            r.Fail(at, "time is outside the clip (0.." + AnimationFileReader::Format(length) + ")");
        // Equal times are refused as well: times 0, 0.2, 0.2 fail at index 2.
        if (!keys.empty() && key.time <= keys.back().time) r.Fail(at, "keys must be in increasing time order");
        key.value = convert(r.Vector(r.Member(k, valueKey, at), AnimationFileReader::Child(at, valueKey)));
        keys.push_back(key);
    }
    return keys;
}

// Lives only while a track is read. What the finished track keeps is the slopes SetTangents works
// out from it.
enum class Interpolation { Linear, Constant, Smooth };

// Slopes for one channel's keys under the track's interpolation; explicit tangents come after.
void SetTangents(std::vector<Keyframe>& keys, Interpolation mode) {
    const std::size_t n = keys.size();
    // Value change per second between two keys. ReadTrack has already refused times that do not
    // increase, so the divisor is not zero.
    auto slope = [&](std::size_t a, std::size_t b) {
        return (keys[b].value - keys[a].value) / (keys[b].time - keys[a].time);
    };
    for (std::size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        switch (mode) {
            // An infinite slope marks a step: the key's value holds until the next key instead of
            // being drawn towards it.
            case Interpolation::Constant: k.inTangent = k.outTangent = std::numeric_limits<float>::infinity(); break;
            case Interpolation::Linear:
                // The secant slope on both ends of a segment makes the Hermite segment a straight line.
                k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
                // The last key has no segment after it, as the first has none before it, so that
                // side gets 0. Keys (0, 1) and (0.2, 1.4) give 0.4 / 0.2 = 2 as the first key's
                // out slope and the second key's in slope.
                k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
                break;
            case Interpolation::Smooth:
                // An inner key takes the slope between its two neighbours, leaving its own value
                // out. With values 1, 1.4, 0 at times 0, 0.2, 0.5 the middle key gets (0 - 1) /
                // 0.5 = -2, and the outer keys stay flat.
                k.inTangent = k.outTangent = (i > 0 && i + 1 < n) ? slope(i - 1, i + 1) : 0.0f;
                break;
        }
    }
}

}  // namespace

Json AnimationFileReader::Parse(std::string_view text) const {
    try {
        return JsonReader::Parse(text, fileName);
    } catch (const AssetError& e) {
        // Already "<file>: <place>: <what>"; kept as the one error type of animation files.
        throw AnimationFileError(e.what());
    }
}

// Never returns, and the callers count on it: they use an iterator or a value straight after the
// check that would have failed.
void AnimationFileReader::Fail(const std::string& where, const std::string& what) const {
    throw AnimationFileError(JsonReader::Message(fileName, where, what));
}

// The reference points into `object`, so the parsed tree must outlive its use. A member that is
// present but null is returned like any other and left to the caller's type check.
const Json& AnimationFileReader::Member(const Json& object, const char* key, const std::string& where) const {
    auto it = object.find(key);
    if (it == object.end()) Fail(where, std::string("missing \"") + key + "\"");
    return *it;
}

float AnimationFileReader::Number(const Json& value, const std::string& where) const {
    if (!value.is_number()) Fail(where, "must be a number");
    const double d = value.get<double>();
    const float f = static_cast<float>(d);
    // Both widths are checked because a number may fit a double and not a float: 1e39 is finite as
    // the first and too large for the second.
    if (!std::isfinite(d) || !std::isfinite(f)) Fail(where, "must be a finite number");
    return f;
}

float AnimationFileReader::OptionalNumber(const Json& object, const char* key, float fallback,
                                          const std::string& where) const {
    auto it = object.find(key);
    // The fallback stands in for a missing member only. One that is present with the wrong type
    // still fails, at its own place.
    return it == object.end() ? fallback : Number(*it, Child(where, key));
}

bool AnimationFileReader::OptionalBool(const Json& object, const char* key, bool fallback,
                                       const std::string& where) const {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // Numbers and strings are not taken for booleans: 1 or "true" is refused.
    if (!it->is_boolean()) Fail(Child(where, key), "must be true or false");
    return it->get<bool>();
}

std::string AnimationFileReader::String(const Json& value, const std::string& where) const {
    // Empty text is refused here, which is why ReadTrack reads "path" by itself: there an empty
    // string means the animated object.
    if (!value.is_string() || value.get<std::string>().empty()) Fail(where, "must be a non-empty string");
    return value.get<std::string>();
}

glm::vec3 AnimationFileReader::Vector(const Json& value, const std::string& where) const {
    if (!value.is_array() || value.size() != 3) Fail(where, "must be 3 numbers");
    // A bad element is reported at the place of the whole vector, without its index.
    return {Number(value[0], where), Number(value[1], where), Number(value[2], where)};
}

const Json& AnimationFileReader::Array(const Json& value, const std::string& where) const {
    // Hands back the value it was given, so the check can be wrapped round a Member call.
    if (!value.is_array()) Fail(where, "must be a list");
    return value;
}

void AnimationFileReader::OnlyKeys(const Json& object, std::initializer_list<std::string_view> known,
                                   const std::string& where) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Free text is let through at any level this check is applied to, without being listed in
        // `known`.
        if (it.key() == "notes") continue;
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            Fail(Child(where, it.key()), "unknown field \"" + it.key() + "\"");
    }
}

std::string AnimationFileReader::Child(const std::string& parent, std::string_view key) {
    return JsonReader::Child(parent, key);
}

std::string AnimationFileReader::Child(const std::string& parent, std::size_t index) {
    return JsonReader::Child(parent, index);
}

std::string AnimationFileReader::Format(float value) {
    // A stream drops trailing zeros, so a length reads "0.5" in the message where std::to_string
    // would give "0.500000".
    std::ostringstream s;
    s << value;
    return s.str();
}

PropertyTrack AnimationFileReader::ReadTrack(const Json& t, const std::string& where, float length) const {
    // Works in two passes over the keys. The first fixes the track's kind and spreads the values
    // over channels; slopes come after it, since a key's slope needs the key that follows.
    if (!t.is_object()) Fail(where, "must be an object");
    OnlyKeys(t, {"path", "property", "interpolation", "keys"}, where);
    PropertyTrack track;
    if (auto it = t.find("path"); it != t.end()) {
        if (!it->is_string()) Fail(Child(where, "path"), "must be a string (\"\" for the animated object)");
        track.path = it->get<std::string>();
        const std::string& p = track.path;
        // Refuses "/Icon", "Icon/" and "Icon//Glow", which hold an empty name. An empty path
        // passes.
        if (!p.empty() && (p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos))
            Fail(Child(where, "path"), "\"" + p + "\" is not a path of object names");
    }
    track.property = String(Member(t, "property", where), Child(where, "property"));
    // Only the dot is checked here. Whether the object has such a property shows when
    // Animator::Bind looks it up.
    if (track.property.find('.') == std::string::npos)
        Fail(Child(where, "property"), "\"" + track.property + "\" must read <Type>.<field>");
    Interpolation mode = Interpolation::Linear;
    if (auto i = t.find("interpolation"); i != t.end()) {
        const std::string name = String(*i, Child(where, "interpolation"));
        if (name == "linear") {
            mode = Interpolation::Linear;
        } else if (name == "constant") {
            mode = Interpolation::Constant;
        } else if (name == "smooth") {
            mode = Interpolation::Smooth;
        } else {
            Fail(Child(where, "interpolation"), "unknown interpolation \"" + name + "\" (linear, constant or smooth)");
        }
    }
    const Json& list = Array(Member(t, "keys", where), Child(where, "keys"));
    if (list.empty()) Fail(Child(where, "keys"), "needs at least one key");

    // channels[c][i] is component c of key i. The channels grow together and share their key
    // times, so channels[0] can answer for the others.
    std::vector<std::vector<Keyframe>> channels;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Child(Child(where, "keys"), i);
        const Json& k = list[i];
        if (!k.is_object()) Fail(at, "must be an object");
        OnlyKeys(k, {"t", "value", "in", "out"}, at);
        const float time = Number(Member(k, "t", at), Child(at, "t"));
        if (time < 0.0f || time > length) Fail(at, "time is outside the clip (0.." + Format(length) + ")");
        // `channels` is empty only at the first key, which has no earlier time to be compared
        // with.
        if (!channels.empty() && time <= channels[0].back().time) Fail(at, "keys must be in increasing time order");

        const Json& v = Member(k, "value", at);
        PropertyKind kind;
        std::vector<float> values;
        if (v.is_boolean()) {
            kind = PropertyKind::Bool;
            // A bool travels as 1 or 0, so it goes through the same channels as a number.
            values.push_back(v.get<bool>() ? 1.0f : 0.0f);
        } else if (v.is_number()) {
            kind = PropertyKind::Float;
            values.push_back(Number(v, Child(at, "value")));
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            kind = v.size() == 3 ? PropertyKind::Vector3 : PropertyKind::Colour;
            for (const Json& n : v) values.push_back(Number(n, Child(at, "value")));
        } else {
            Fail(Child(at, "value"), "must be a number, 3 numbers, 4 numbers (a colour) or true/false");
        }
        // The first key settles the kind and the number of channels. Later keys must be of the
        // same kind, which also makes their value count fit `channels` in the loop below.
        if (i == 0) {
            track.kind = kind;
            channels.resize(values.size());
        } else if (kind != track.kind) {
            Fail(Child(at, "value"), std::string("must be ") + KindName(track.kind) + " as the track's first key");
        }
        // The zero slopes are placeholders until SetTangents has seen the whole channel.
        for (std::size_t c = 0; c < values.size(); ++c) channels[c].push_back({time, values[c], 0.0f, 0.0f});
    }
    // A bool track steps even when the file asks for linear or smooth.
    const Interpolation effective = track.kind == PropertyKind::Bool ? Interpolation::Constant : mode;
    for (auto& keys : channels) SetTangents(keys, effective);

    // Explicit slopes override the interpolation's, key by key.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Child(Child(where, "keys"), i);
        for (const char* side : {"in", "out"}) {
            auto s = list[i].find(side);
            if (s == list[i].end()) continue;
            const std::string here = Child(at, side);
            if (track.kind == PropertyKind::Bool) Fail(here, "a bool track has no slopes");
            std::vector<float> slopes;
            // A one-channel track takes a plain number or a list of one; more channels need a list
            // of exactly that many.
            if (s->is_number() && channels.size() == 1) {
                slopes.push_back(Number(*s, here));
            } else if (s->is_array() && s->size() == channels.size()) {
                for (const Json& n : *s) slopes.push_back(Number(n, here));
            } else {
                Fail(here, "must be " + std::string(channels.size() == 1 ? "a number" : "one number per channel"));
            }
            // Only the side named is replaced. On a smooth track whose last key has "in": [-2, -2,
            // -2], the flat in slope becomes -2 in the three channels and the out slope stays 0.
            for (std::size_t c = 0; c < channels.size(); ++c) {
                (side[0] == 'i' ? channels[c][i].inTangent : channels[c][i].outTangent) = slopes[c];
            }
        }
    }
    // Comes last because it moves the key lists away, after which they can no longer be edited.
    for (auto& keys : channels) track.channels.emplace_back(std::move(keys));
    return track;
}

AnimationClip AnimationFileReader::ReadClip(std::string name, const Json& c, const std::string& where,
                                            const BoneIndex& bone) const {
    if (!c.is_object()) Fail(where, "must be an object");
    // A null `bone` picks the list without "bones" and "rootMotion", so in a clip file the
    // branches for those two below are never reached, and neither is the call of a null `bone`.
    if (bone) {
        OnlyKeys(c, {"length", "loop", "bones", "tracks", "events", "rootMotion"}, where);
    } else {
        OnlyKeys(c, {"name", "length", "loop", "tracks", "events"}, where);
    }
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = Number(Member(c, "length", where), Child(where, "length"));
    // The length must be above zero, as Animator divides elapsed time by it to get normalised
    // time.
    if (clip.length <= 0.0f) Fail(Child(where, "length"), "must be above 0");
    clip.loop = OptionalBool(c, "loop", false, where);
    if (auto it = c.find("bones"); it != c.end()) {
        if (!it->is_object()) Fail(Child(where, "bones"), "must be an object of curves by bone name");
        for (auto b = it->begin(); b != it->end(); ++b) {
            const std::string at = Child(Child(where, "bones"), b.key());
            if (!b.value().is_object()) Fail(at, "must be an object");
            BoneCurve curve;
            curve.bone = bone(b.key());
            if (auto r = b.value().find("rotation"); r != b.value().end()) {
                curve.rotation = ReadBoneKeys<RotationKey>(*this, *r, Child(at, "rotation"), clip.length, "euler",
                                                           [](glm::vec3 e) { return Math::Euler(e); });
                // Called once the rotation keys are in place; they are not changed after this.
                curve.PrepareSpans();
            }
            // Animator::WritePose adds these values to the bone's bind position, so they are
            // offsets, not places.
            if (auto p = b.value().find("position"); p != b.value().end()) {
                curve.position = ReadBoneKeys<PositionKey>(*this, *p, Child(at, "position"), clip.length, "value",
                                                           [](glm::vec3 v) { return v; });
            }
            clip.curves.push_back(std::move(curve));
        }
    }
    if (auto it = c.find("tracks"); it != c.end()) {
        Array(*it, Child(where, "tracks"));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string at = Child(Child(where, "tracks"), i);
            PropertyTrack track = ReadTrack((*it)[i], at, clip.length);
            // Two tracks clash only when path and property both match; the same property on two
            // different children is fine.
            for (const PropertyTrack& other : clip.tracks) {
                if (other.path == track.path && other.property == track.property)
                    Fail(at, "\"" + track.path + "\" " + track.property + " is keyed twice");
            }
            clip.tracks.push_back(std::move(track));
        }
    }
    if (auto it = c.find("events"); it != c.end()) {
        Array(*it, Child(where, "events"));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string at = Child(Child(where, "events"), i);
            const Json& e = (*it)[i];
            if (!e.is_object()) Fail(at, "must be an object");
            AnimationEvent event;
            event.time = Number(Member(e, "t", at), Child(at, "t"));
            if (event.time < 0.0f || event.time > clip.length)
                Fail(at, "time is outside the clip (0.." + Format(clip.length) + ")");
            event.functionName = String(Member(e, "name", at), Child(at, "name"));
            clip.events.push_back(std::move(event));
        }
        // Events may be written in any order. The sort is stable, so two events at 0.5 are kept in
        // file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (auto it = c.find("rootMotion"); it != c.end()) {
        clip.rootMotion = ReadBoneKeys<PositionKey>(*this, *it, Child(where, "rootMotion"), clip.length, "value",
                                                    [](glm::vec3 v) { return v; });
    }
    return clip;
}

AnimationClip AnimationFileReader::ReadClipFile(const Json& root) const {
    if (!root.is_object()) Fail("", "the top level must be an object");
    const std::string name = String(Member(root, "name", ""), Child("", "name"));
    // The empty place is the root of the JSON, and the null bone index marks this as a clip file.
    return ReadClip(name, root, "", nullptr);
}

}  // namespace engine
