#pragma once
// Reads the animation files (clip files and controller files) out of their JSON; every complaint
// is an AnimationFileError "<file>: <place>: <what is wrong>", the place a JSON pointer as the
// engine's JSON reader writes it ("/clips/Get/tracks/1/keys/0/t").
//
// A clip, inline in a controller under its name or alone in a file with a "name" (times in
// seconds, angles in degrees; "notes" is free text anywhere a clip or track has keys):
//   { "name": "Get", "length": 0.5, "loop": false,
//     "tracks": [
//       { "path": "", "property": "Transform.localScale", "interpolation": "smooth",
//         "keys": [ {"t": 0, "value": [1, 1, 1]}, {"t": 0.2, "value": [1.4, 1.4, 1.4]},
//                   {"t": 0.5, "value": [0, 0, 0], "in": [-2, -2, -2]} ] },
//       { "path": "Icon/Glow", "property": "GameObject.active", "keys": [ {"t": 0.4, "value": false} ] } ],
//     "events": [ {"t": 0.5, "name": "OnAnimationEnd"} ] }
// A key's "value" is a number, 3 numbers, 4 numbers (a colour) or true/false, the same for every key
// of a track. "interpolation" (linear by default): "linear" draws straight lines between keys,
// "constant" holds each key's value until the next key, "smooth" passes through the keys with
// slopes taken from their neighbours (flat at the first and last key). A key's "in" and "out" set
// its slopes (value per second, one per channel) over what the interpolation gives. Bool tracks
// always step. Only controller files may hold "bones" and "rootMotion" (see AnimatorController.h).
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationFileError.h"

namespace engine {

class AnimationFileReader {
public:
    using Json = nlohmann::ordered_json;  // as engine::Json: keys in file order
    // Numbers a bone name for the clip's bone curves (the controller's bone list).
    using BoneIndex = std::function<int(const std::string& bone)>;

    explicit AnimationFileReader(std::string_view file) : fileName(file) {}

    // The file's text as JSON, through the engine's one JSON reader (a syntax fault, a cut file or
    // a number too large for its type comes out as an AnimationFileError naming the place).
    Json Parse(std::string_view text) const;

    // A clip's body; `bone` null refuses "bones" and "rootMotion" (clip files).
    AnimationClip ReadClip(std::string name, const Json& clip, const std::string& where, const BoneIndex& bone) const;
    // A clip file: the body above with its "name".
    AnimationClip ReadClipFile(const Json& root) const;

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;
    const Json& Member(const Json& object, const char* key, const std::string& where) const;
    float Number(const Json& value, const std::string& where) const;
    float OptionalNumber(const Json& object, const char* key, float fallback, const std::string& where) const;
    bool OptionalBool(const Json& object, const char* key, bool fallback, const std::string& where) const;
    std::string String(const Json& value, const std::string& where) const;
    glm::vec3 Vector(const Json& value, const std::string& where) const;
    const Json& Array(const Json& value, const std::string& where) const;
    // Refuses members outside `known`: a misspelt "loop" must not quietly play once.
    void OnlyKeys(const Json& object, std::initializer_list<std::string_view> known, const std::string& where) const;
    static std::string Format(float value);
    // The JSON pointer one step below `parent` ("/clips/Get" + "tracks" -> "/clips/Get/tracks").
    static std::string Child(const std::string& parent, std::string_view key);
    static std::string Child(const std::string& parent, std::size_t index);
    const std::string& file() const { return fileName; }

private:
    PropertyTrack ReadTrack(const Json& track, const std::string& where, float length) const;

    std::string fileName;
};

}  // namespace engine
