/*
 * Turns a controller's JSON text into an AnimatorController in which names have become indexes.
 * Load and LoadFile fetch the text and hand it to Parse, which runs a Reader over it and returns
 * the result as shared, read-only data. The Reader fills the controller in dependency order,
 * parameters and clips before layers, since states look up clips and conditions look up parameters
 * among what is already there. Bones and properties are numbered as they are first met. The first
 * fault ends the read with an exception, so a caller gets a whole controller or none.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimationFileReader.h"
#include "engine/math/Math.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {

using Json = AnimationFileReader::Json;

// Reads one controller file; every complaint names the file and where in it the fault is.
class Reader : public AnimationFileReader {
public:
    // Keeps a reference to the caller's function, not a copy, so a Reader must not outlive it;
    // Parse keeps the Reader as a local for that reason.
    Reader(std::string_view file, const AnimatorController::ClipFiles& clips)
        : AnimationFileReader(file), clipFiles(clips) {}

    // "parameters" and "clips" may be left out, but "layers" must be there with at least one
    // entry. The three blocks cannot be reordered: ReadLayer resolves clip and parameter names
    // through out's Find methods, which see only what has been added so far.
    void Read(const Json& root, AnimatorController& out) {
        if (!root.is_object()) Fail("", "the top level must be an object");
        out.source = file();
        if (auto it = root.find("parameters"); it != root.end()) ReadParameters(Array(*it, "/parameters"), out);
        if (auto it = root.find("clips"); it != root.end()) {
            if (!it->is_object()) Fail("/clips", "must be an object of clips by name");
            // Lets ReadClip number bones in this controller's own list, so clips that move the
            // same bone share one index with each other and with the layer masks.
            const BoneIndex bone = [&](const std::string& name) { return Bone(out, name); };
            for (auto c = it->begin(); c != it->end(); ++c) {
                const std::string where = Child(Child("", "clips"), c.key());
                AnimationClip clip;
                if (c.value().is_string()) {
                    const std::string path = c.value().get<std::string>();
                    if (!clipFiles)
                        Fail(where, "a clip file (\"" + path + "\") needs the controller loaded from the data folder");
                    try {
                        // Copied out of the shared const clip, because the name and the track
                        // bindings set below belong to this controller alone.
                        clip = *clipFiles(path);
                    } catch (const AnimationFileError&) {
                        throw;
                    } catch (const AssetError& e) {
                        throw AnimationFileError(e.what());  // one error type for every animation file
                    }
                    clip.name = c.key();
                } else {
                    clip = ReadClip(c.key(), c.value(), where, bone);
                }
                // A binding is an index into out.properties and means nothing in another
                // controller, so it is worked out here for inline clips and file clips alike.
                for (PropertyTrack& track : clip.tracks) track.binding = Property(out, track, where);
                out.clips.push_back(std::move(clip));
            }
        }
        const Json& layers = Array(Member(root, "layers", ""), "/layers");
        if (layers.empty()) Fail("/layers", "needs at least one layer");
        for (std::size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], i, out);
    }

private:
    const AnimatorController::ClipFiles& clipFiles;

    // One entry per (path, property) over all clips, so cross-fades blend the tracks of two clips
    // that key the same property.
    int Property(AnimatorController& out, const PropertyTrack& track, const std::string& where) {
        const int found = out.FindProperty(track.path, track.property);
        if (found >= 0) {
            const AnimatedProperty& p = out.properties[static_cast<std::size_t>(found)];
            if (p.kind != track.kind)
                Fail(where, "\"" + track.path + "\" " + track.property + " holds " + KindName(track.kind) +
                                ", another clip keys it with " + KindName(p.kind));
            return found;
        }
        out.properties.push_back({track.path, track.property, track.kind});
        return static_cast<int>(out.properties.size()) - 1;
    }

    // Finds or adds: a new name goes to the end and its index is the old size. Entries are not
    // moved or removed here, so indexes already stored in clips and masks stay valid.
    int Bone(AnimatorController& out, const std::string& name) {
        const int found = out.FindBone(name);
        if (found >= 0) return found;
        out.bones.push_back(name);
        return static_cast<int>(out.bones.size()) - 1;
    }

    void ReadParameters(const Json& list, AnimatorController& out) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = Child("/parameters", i);
            const Json& p = list[i];
            if (!p.is_object()) Fail(where, "must be an object");
            AnimatorParameter param;
            param.name = String(Member(p, "name", where), Child(where, "name"));
            const std::string type = String(Member(p, "type", where), Child(where, "type"));
            if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
            } else if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
            } else {
                Fail(Child(where, "type"), "unknown type \"" + type + "\" (bool or trigger)");
            }
            // Read for triggers as well as bools; false when the key is absent.
            param.defaultValue = OptionalBool(p, "default", false, where);
            // Checked before the push, so the search sees only earlier parameters and not this
            // one.
            if (out.FindParameter(param.name) >= 0) Fail(where, "parameter \"" + param.name + "\" is declared twice");
            out.parameters.push_back(std::move(param));
        }
    }

    // Builds the layer in a local and appends it last, so the duplicate check on its name meets
    // only earlier layers. States are read in full before the default state and the transitions,
    // which refer to them by name; a transition may therefore lead to any state of its layer,
    // whatever their order.
    void ReadLayer(const Json& l, std::size_t index, AnimatorController& out) {
        const std::string where = Child("/layers", index);
        if (!l.is_object()) Fail(where, "must be an object");
        AnimatorLayer layer;
        layer.name = String(Member(l, "name", where), Child(where, "name"));
        if (out.FindLayer(layer.name) >= 0)
            Fail(Child(where, "name"), "layer \"" + layer.name + "\" is declared twice");
        // Out of range weights are clamped and not refused: 1.5 becomes 1 and -0.2 becomes 0.
        // Negative speeds and durations, by contrast, fail.
        layer.defaultWeight = Math::Clamp01(OptionalNumber(l, "weight", 1.0f, where));
        // A mask may name a bone that no clip keys; Bone then adds it to the list. An empty array
        // leaves the mask empty, which means every bone, just as if the key were missing.
        if (auto it = l.find("mask"); it != l.end()) {
            Array(*it, Child(where, "mask"));
            for (const Json& b : *it) layer.mask.push_back(Bone(out, String(b, Child(where, "mask"))));
        }
        const Json& states = Array(Member(l, "states", where), Child(where, "states"));
        if (states.empty()) Fail(Child(where, "states"), "needs at least one state");
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string at = Child(Child(where, "states"), i);
            const Json& s = states[i];
            if (!s.is_object()) Fail(at, "must be an object");
            AnimatorState state;
            state.name = String(Member(s, "name", at), Child(at, "name"));
            for (const AnimatorState& other : layer.states) {
                if (other.name == state.name) Fail(at, "state \"" + state.name + "\" is declared twice");
            }
            // A null clip counts as no clip: both leave state.clip at -1.
            if (auto c = s.find("clip"); c != s.end() && !c->is_null()) {
                const std::string clipName = String(*c, Child(at, "clip"));
                state.clip = out.FindClip(clipName);
                if (state.clip < 0) Fail(Child(at, "clip"), "unknown clip \"" + clipName + "\"");
            }
            // Zero is allowed; only negative speeds are refused.
            state.speed = OptionalNumber(s, "speed", 1.0f, at);
            if (state.speed < 0.0f) Fail(Child(at, "speed"), "must not be negative");
            layer.states.push_back(std::move(state));
        }
        // With states Idle and Run, "Run" gives 1. It holds the layer by reference and is called
        // only once layer.states is complete. An unknown name fails the read, so no -1 comes back
        // that could pass for AnyState.
        auto stateIndex = [&](const std::string& name, const std::string& at) {
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == name) return static_cast<int>(i);
            }
            Fail(at, "unknown state \"" + name + "\" in layer \"" + layer.name + "\"");
        };
        // Without the key the default stays 0, a valid index because an empty state list was
        // refused above.
        if (auto d = l.find("defaultState"); d != l.end()) {
            layer.defaultState = stateIndex(String(*d, Child(where, "defaultState")), Child(where, "defaultState"));
        }
        if (auto t = l.find("transitions"); t != l.end()) {
            Array(*t, Child(where, "transitions"));
            for (std::size_t i = 0; i < t->size(); ++i) {
                const std::string at = Child(Child(where, "transitions"), i);
                const Json& j = (*t)[i];
                if (!j.is_object()) Fail(at, "must be an object");
                AnimatorTransition tr;
                const std::string from = String(Member(j, "from", at), Child(at, "from"));
                // "Any" is tested before the state names and gives -1, which no state index can
                // equal. The target has no such wildcard: "to" must name a state.
                tr.from = from == "Any" ? AnimatorTransition::AnyState : stateIndex(from, Child(at, "from"));
                tr.to = stateIndex(String(Member(j, "to", at), Child(at, "to")), Child(at, "to"));
                tr.duration = OptionalNumber(j, "duration", 0.0f, at);
                if (tr.duration < 0.0f) Fail(Child(at, "duration"), "must not be negative");
                if (auto e = j.find("exitTime"); e != j.end()) tr.exitTime = Number(*e, Child(at, "exitTime"));
                tr.canTransitionToSelf = OptionalBool(j, "canTransitionToSelf", false, at);
                if (auto c = j.find("conditions"); c != j.end()) {
                    Array(*c, Child(at, "conditions"));
                    for (std::size_t k = 0; k < c->size(); ++k)
                        ReadCondition((*c)[k], Child(Child(at, "conditions"), k), tr, out);
                }
                // This tests whether exitTime was given, not its value, so an exitTime of 0 is
                // enough for a transition without conditions.
                if (tr.conditions.empty() && !tr.exitTime)
                    Fail(at, "needs a condition or an \"exitTime\" (it would fire on every update)");
                layer.transitions.push_back(std::move(tr));
            }
        }
        out.layers.push_back(std::move(layer));
    }

    // "trigger" is looked for first, so when both keys are present "bool" is ignored. The name
    // must be declared with the matching type; the test for a negative index comes first because
    // it guards the array access after it.
    void ReadCondition(const Json& c, const std::string& where, AnimatorTransition& tr, const AnimatorController& out) {
        if (!c.is_object()) Fail(where, "must be an object");
        AnimatorCondition cond;
        if (auto t = c.find("trigger"); t != c.end()) {
            const std::string name = String(*t, Child(where, "trigger"));
            cond.parameter = out.FindParameter(name);
            if (cond.parameter < 0 || out.parameters[cond.parameter].type != AnimatorParameterType::Trigger)
                Fail(Child(where, "trigger"), "\"" + name + "\" is not a declared trigger");
        } else if (auto b = c.find("bool"); b != c.end()) {
            const std::string name = String(*b, Child(where, "bool"));
            cond.parameter = out.FindParameter(name);
            if (cond.parameter < 0 || out.parameters[cond.parameter].type != AnimatorParameterType::Bool)
                Fail(Child(where, "bool"), "\"" + name + "\" is not a declared bool");
            // {"bool": "isRunning"} alone means "while isRunning is true"; "value": false inverts
            // it. A trigger condition keeps the field's default of true.
            cond.value = OptionalBool(c, "value", true, where);
        } else {
            Fail(where, "a condition names a \"trigger\" or a \"bool\"");
        }
        tr.conditions.push_back(cond);
    }
};

// Linear search for any element type with a name member; gives the first match, or -1.
template <class T>
int IndexByName(const std::vector<T>& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json, std::string_view sourceName,
                                                                    const ClipFiles& clipFiles) {
    Reader reader(sourceName, clipFiles);
    const Json root = reader.Parse(json);
    // Filled while still mutable, and turned into a pointer to const on return. If Read throws,
    // the shared_ptr frees the partly filled controller.
    auto controller = std::make_shared<AnimatorController>();
    reader.Read(root, *controller);
    return controller;
}

// Asset errors are rethrown as AnimationFileError, so callers have one type to catch. The resolved
// path serves as the source name in messages. The fallback clip reader captures assets by
// reference, which is sound because Parse uses it only before it returns.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const Assets& assets, std::string_view relative,
                                                                   const ClipFiles& clipFiles) {
    std::string text;
    try {
        text = assets.ReadText(relative);
    } catch (const AssetError& e) {
        throw AnimationFileError(e.what());
    }
    if (clipFiles) return Parse(text, assets.Resolve(relative).string(), clipFiles);
    return Parse(text, assets.Resolve(relative).string(),
                 [&assets](std::string_view clip) { return AnimationClip::Load(assets, clip); });
}

// Passes no clip reader, so a controller that names a clip file is refused here; Load is the way
// to read those.
std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // The error_code overload keeps exists from throwing; if the check itself fails it returns
        // false, and the message says "missing".
        std::error_code ec;
        throw AnimatorControllerError(file.string() + ": " +
                                      (std::filesystem::exists(file, ec) ? "cannot be read" : "missing"));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

int AnimatorController::FindParameter(std::string_view name) const { return IndexByName(parameters, name); }
int AnimatorController::FindLayer(std::string_view name) const { return IndexByName(layers, name); }
int AnimatorController::FindClip(std::string_view name) const { return IndexByName(clips, name); }

// The range check lets a caller pass FindLayer's result straight in: -1 for an unknown layer gives
// -1 here too.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    return IndexByName(layers[layer].states, name);
}

int AnimatorController::FindProperty(std::string_view path, std::string_view property) const {
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].path == path && properties[i].property == property) return static_cast<int>(i);
    }
    return -1;
}

// Bones are plain strings without a name member, so IndexByName does not fit.
int AnimatorController::FindBone(std::string_view name) const {
    auto it = std::find(bones.begin(), bones.end(), name);
    return it == bones.end() ? -1 : static_cast<int>(it - bones.begin());
}

}  // namespace engine
