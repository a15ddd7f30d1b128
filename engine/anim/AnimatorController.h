#pragma once
// What an Animator plays, as data: parameters (bools and triggers), clips, and layers of states
// joined by transitions. Controllers are read from JSON files and shared, read-only, by every
// Animator that plays them.
//
// File layout (times in seconds, angles in degrees):
//   {
//     "parameters": [ {"name": "isRunning", "type": "bool", "default": false},
//                     {"name": "StartDunk", "type": "trigger"} ],
//     "clips": {
//       "Run": { "length": 0.6, "loop": true,
//                "bones": { "UpperLeg_L": { "rotation": [ {"t": 0, "euler": [30, 0, 0]}, ... ],
//                                           "position": [ {"t": 0, "value": [0, 0.02, 0]}, ... ] } },
//                "events": [ {"t": 0.3, "name": "PlayReboundSound"} ],
//                "rootMotion": [ {"t": 0, "value": [0, 0, 0]}, {"t": 0.6, "value": [0, 0, 3]} ] },
//       "Fade": { "length": 0.3, "tracks": [ ... ] },         // property tracks, see AnimationFileReader.h
//       "Get": "animations/coin_get.json" },                  // a clip file, for a controller read by Load
//     "layers": [
//       { "name": "Base", "weight": 1, "mask": ["Hips", "UpperLeg_L"],   // mask optional: all bones
//         "defaultState": "Idle",                                         // optional: the first state
//         "states": [ {"name": "Idle", "clip": "Idle", "speed": 1} ],     // clip optional: empty pose
//         "transitions": [
//           {"from": "Idle", "to": "Run", "duration": 0.2,
//            "conditions": [ {"bool": "isRunning", "value": true} ]},
//           {"from": "Any", "to": "Dunk", "conditions": [ {"trigger": "StartDunk"} ],
//            "canTransitionToSelf": false},
//           {"from": "Shot", "to": "Idle", "exitTime": 1.0} ] } ] }
//
// A transition fires when all its conditions hold (and, with "exitTime", once the source state has
// played that fraction of its clip); triggers it names are consumed when it fires. "Any" transitions
// are checked before the current state's own, in file order. A clip named by file takes the name
// of its key in "clips".
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationFileError.h"

namespace engine {

class Assets;

// A controller file that cannot be read or is malformed; the message starts with the file's name.
using AnimatorControllerError = AnimationFileError;

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

struct AnimatorCondition {
    int parameter = -1;
    bool value = true;  // for bools, the value that satisfies the condition; triggers need `true`
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.0f;             // cross-fade length, seconds
    std::optional<float> exitTime;     // normalised time of the source state after which it may fire
    bool canTransitionToSelf = false;  // an Any transition may restart the state it leads to
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // -1: no clip (the layer then holds the bind pose of its bones)
    float speed = 1.0f;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    std::vector<int> mask;  // bone indexes the layer may move; empty: every bone
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;
};

// One object property that the controller's clips key, as PropertyTrack::binding numbers them.
struct AnimatedProperty {
    std::string path;
    std::string property;
    PropertyKind kind = PropertyKind::Float;
};

class AnimatorController {
public:
    // Reads a clip file that a controller names, relative to the data root.
    using ClipFiles = std::function<std::shared_ptr<const AnimationClip>(std::string_view relative)>;

    std::string source;                        // the file it was read from, for messages
    std::vector<std::string> bones;            // every bone that a clip or mask names, in first-seen order
    std::vector<AnimatedProperty> properties;  // every (path, property) that a clip's track keys
    std::vector<AnimationClip> clips;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Throws AnimatorControllerError "<sourceName>: <place>: <what is wrong>". Without `clipFiles`
    // a clip named by file is refused.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json, std::string_view sourceName,
                                                           const ClipFiles& clipFiles = {});
    static std::shared_ptr<const AnimatorController> LoadFile(const std::filesystem::path& file);
    // A shipped controller, its clip files read by `clipFiles`, by default from the same data root.
    static std::shared_ptr<const AnimatorController> Load(const Assets& assets, std::string_view relative,
                                                          const ClipFiles& clipFiles = {});

    // -1 when absent.
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    int FindClip(std::string_view name) const;
    int FindBone(std::string_view name) const;
    int FindProperty(std::string_view path, std::string_view property) const;
};

}  // namespace engine
