/*
 * Turns two JSON files into one CharacterRigData and stops with an error when something a rig
 * needs is absent or out of range. LoadCharacterRigData reads the rig file first, then parses the
 * animator controller and checks it for the names the characters' code uses. Within the rig file
 * the order matters: materials come before bones, and a bone can refer only to bones already read,
 * so each reference is checked on the spot. The reader's checks end in Fail, which does not
 * return, so the code after a check can rely on it.
 */
#include "game/characters/CharacterRigData.h"

#include <algorithm>
#include <cmath>

#include "engine/data/JsonReader.h"
#include "game/characters/CharacterRig.h"

using namespace engine;

namespace {

constexpr const char* kRigFile = "characters/character_rig.json";
constexpr const char* kAnimatorFile = "characters/character_animator.json";

// Reads the rig file; every complaint names the file and the place in it.
class RigReader {
public:
    RigReader(const Assets& assets, const char* file) : assets(assets), file(file) {}

    // An empty place means the top level and is left out together with its colon. For example,
    // "body" and a missing radius give: body: missing "radius".
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        assets.Fail(file, where.empty() ? what : where + ": " + what);
    }

    // The result refers into the parsed tree, so it is good only while Read holds its root.
    const Json& Member(const Json& o, const char* key, const std::string& where) const {
        auto it = o.find(key);
        if (it == o.end()) Fail(where, std::string("missing \"") + key + "\"");
        return *it;
    }
    float Number(const Json& v, const std::string& where) const {
        if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(where, "must be a number");
        // Tested as a double, before the narrowing: a float ends near 3.4e38, so a value such as
        // 1e39 is refused here and never reaches the conversion.
        if (std::fabs(v.get<double>()) > 3.0e38) Fail(where, "number too large for its type");
        return v.get<float>();
    }
    // For required values, with no fallback for a missing key. The comparison is made on the
    // float, so 1e-60, which narrows to 0, is refused as well.
    float Positive(const Json& o, const char* key, const std::string& where) const {
        const float f = Number(Member(o, key, where), where + ": \"" + key + "\"");
        if (f <= 0.0f) Fail(where, std::string("\"") + key + "\" must be above 0");
        return f;
    }
    // Only an absent key takes the fallback; a key that is present with a wrong value, null
    // included, is an error. The range is not checked here and stays with the caller.
    float Optional(const Json& o, const char* key, float fallback, const std::string& where) const {
        auto it = o.find(key);
        return it == o.end() ? fallback : Number(*it, where + ": \"" + key + "\"");
    }
    std::string String(const Json& v, const std::string& where) const {
        if (!v.is_string()) Fail(where, "must be a string");
        return v.get<std::string>();
    }
    glm::vec3 Vec3(const Json& v, const std::string& where) const {
        if (!v.is_array() || v.size() != 3) Fail(where, "must be 3 numbers");
        return {Number(v[0], where), Number(v[1], where), Number(v[2], where)};
    }
    glm::vec3 OptionalVec3(const Json& o, const char* key, glm::vec3 fallback, const std::string& where) const {
        auto it = o.find(key);
        return it == o.end() ? fallback : Vec3(*it, where + ": \"" + key + "\"");
    }

    CharacterRigData Read() const {
        // Every fault of the text itself (syntax, truncation, a number too large for a double)
        // comes out of the shared reader as one line naming the file and the place.
        const Json root = JsonReader::Read(assets, file);
        if (!root.is_object()) Fail("", "the top level must be an object");
        CharacterRigData d;
        d.height = Positive(root, "height", "");

        const Json& materials = Member(root, "materials", "");
        if (!materials.is_object()) Fail("materials", "must be an object of colours by name");
        for (auto it = materials.begin(); it != materials.end(); ++it) {
            const std::string where = "materials: \"" + it.key() + "\"";
            if (!it->is_array() || it->size() != 4) Fail(where, "must be 4 numbers (r, g, b, a)");
            d.materials.emplace_back(it.key(), glm::vec4(Number((*it)[0], where), Number((*it)[1], where),
                                                         Number((*it)[2], where), Number((*it)[3], where)));
        }

        const Json& body = Member(root, "body", "");
        d.bodyRadius = Positive(body, "radius", "body");
        d.bodyHeight = Positive(body, "height", "body");
        // The default raises the centre by half the height, so that the capsule's lower end rests
        // at the root: a height of 1.8 gives (0, 0.9, 0). The controller below uses the same rule.
        d.bodyCenter = OptionalVec3(body, "center", {0.0f, d.bodyHeight * 0.5f, 0.0f}, "body");

        const Json& cc = Member(root, "controller", "");
        d.controllerRadius = Positive(cc, "radius", "controller");
        d.controllerHeight = Positive(cc, "height", "controller");
        d.controllerCenter = OptionalVec3(cc, "center", {0.0f, d.controllerHeight * 0.5f, 0.0f}, "controller");
        // The fallbacks here and under damping are the values d was constructed with, so the
        // defaults live in CharacterRigData and not in this reader.
        d.stepOffset = Optional(cc, "stepOffset", d.stepOffset, "controller");
        d.skinWidth = Optional(cc, "skinWidth", d.skinWidth, "controller");
        d.slopeLimit = Optional(cc, "slopeLimit", d.slopeLimit, "controller");

        if (auto damping = root.find("damping"); damping != root.end()) {
            d.drag = Optional(*damping, "drag", d.drag, "damping");
            d.angularDrag = Optional(*damping, "angularDrag", d.angularDrag, "damping");
        }

        const Json& bones = Member(root, "bones", "");
        if (!bones.is_array()) Fail("bones", "must be a list");
        // d is passed while it is still being filled: for bone i it holds all the materials and
        // bones 0 to i-1. The new bone is added only after its own checks have passed.
        for (std::size_t i = 0; i < bones.size(); ++i) d.bones.push_back(ReadBone(bones[i], i, d));
        // Extra bones are allowed; only a missing one of the listed names is an error. BuildRig's
        // ordered lists then have an entry for every name in BoneNames.
        for (std::string_view name : CharacterRig::BoneNames) {
            if (!FindBone(d, name)) Fail("bones", "the rig has no bone \"" + std::string(name) + "\"");
        }

        const Json& focus = Member(root, "dunkFocus", "");
        // Read after the bones, so the parent may be any of them, wherever it stands in the list.
        d.dunkFocusParent = String(Member(focus, "parent", "dunkFocus"), "dunkFocus: \"parent\"");
        if (!FindBone(d, d.dunkFocusParent)) Fail("dunkFocus", "unknown bone \"" + d.dunkFocusParent + "\"");
        d.dunkFocusPosition = OptionalVec3(focus, "position", glm::vec3(0.0f), "dunkFocus");
        return d;
    }

private:
    // A reference and a plain pointer, neither owned: the assets and the file name have to outlive
    // the reader.
    const Assets& assets;
    const char* file;

    // The pointer goes stale once d.bones grows, so callers only test it for null and do not keep
    // it.
    static const CharacterRigBone* FindBone(const CharacterRigData& d, std::string_view name) {
        for (const CharacterRigBone& b : d.bones) {
            if (b.name == name) return &b;
        }
        return nullptr;
    }

    CharacterRigBone ReadBone(const Json& j, std::size_t index, const CharacterRigData& d) const {
        // Messages go by index until the name is known, then by name: bones[3] becomes bone
        // "Head", say.
        std::string where = "bones[" + std::to_string(index) + "]";
        if (!j.is_object()) Fail(where, "must be an object");
        CharacterRigBone b;
        b.name = String(Member(j, "name", where), where + ": \"name\"");
        if (b.name.empty()) Fail(where, "\"name\" is empty");
        where = "bone \"" + b.name + "\"";
        // Lookups by name stop at the first match, and a second bone of the same name would add an
        // extra entry to BuildRig's ordered lists, shifting every later one off its place in
        // BoneNames.
        if (FindBone(d, b.name)) Fail(where, "is declared twice");
        b.parent = String(Member(j, "parent", where), where + ": \"parent\"");
        // BuildRig creates the bones in this order and finds parents among those already built.
        // The rule also excludes loops and a bone that names itself, since the bone being read is
        // not in d yet.
        if (!b.parent.empty() && !FindBone(d, b.parent))
            Fail(where, "parent \"" + b.parent + "\" must be declared before it");
        b.position = Vec3(Member(j, "position", where), where + ": \"position\"");
        b.mass = Positive(j, "mass", where);
        b.material = String(Member(j, "material", where), where + ": \"material\"");
        // Checked here because BuildRig would otherwise paint the bone with the first material
        // without a word.
        const bool known = std::any_of(d.materials.begin(), d.materials.end(),
                                       [&](const auto& m) { return m.first == b.material; });
        if (!known) Fail(where, "unknown material \"" + b.material + "\"");

        const Json& c = Member(j, "collider", where);
        const std::string cw = where + ": collider";
        const std::string type = String(Member(c, "type", cw), cw + ": \"type\"");
        if (type == "box") {
            b.shape.type = CharacterRigShape::Type::Box;
            b.shape.size = Vec3(Member(c, "size", cw), cw + ": \"size\"");
            // One flat side is enough to fail: a size of (0.2, 0, 0.2) is refused.
            if (b.shape.size.x <= 0 || b.shape.size.y <= 0 || b.shape.size.z <= 0) Fail(cw, "\"size\" must be above 0");
        } else if (type == "sphere") {
            b.shape.type = CharacterRigShape::Type::Sphere;
            b.shape.radius = Positive(c, "radius", cw);
        } else if (type == "capsule") {
            b.shape.type = CharacterRigShape::Type::Capsule;
            b.shape.radius = Positive(c, "radius", cw);
            b.shape.height = Positive(c, "height", cw);
            b.shape.direction = static_cast<int>(Optional(c, "direction", 1.0f, cw));
            if (b.shape.direction < 0 || b.shape.direction > 2) Fail(cw, "\"direction\" must be 0, 1 or 2");
        } else {
            Fail(cw, "unknown type \"" + type + "\" (box, sphere or capsule)");
        }
        b.shape.center = OptionalVec3(c, "center", glm::vec3(0.0f), cw);

        // A joint written as null counts as absent. That is fine for a bone under the root, while
        // a bone with a parent then fails in the last branch.
        if (auto jt = j.find("joint"); jt != j.end() && !jt->is_null()) {
            const std::string jw = where + ": joint";
            // BuildRig takes the connected body from the parent bone, so a joint without a parent
            // has nothing to attach to.
            if (b.parent.empty()) Fail(jw, "a bone under the root has no parent body to join");
            const std::string kind = String(Member(*jt, "type", jw), jw + ": \"type\"");
            if (kind == "hinge") {
                b.joint.type = CharacterRigJointData::Type::Hinge;
                b.joint.axis = OptionalVec3(*jt, "axis", {1.0f, 0.0f, 0.0f}, jw);
                b.joint.min = Number(Member(*jt, "min", jw), jw + ": \"min\"");
                b.joint.max = Number(Member(*jt, "max", jw), jw + ": \"max\"");
                // Equal limits pass and leave the hinge no range to turn through.
                if (b.joint.min > b.joint.max) Fail(jw, "\"min\" is above \"max\"");
            } else if (kind == "coneTwist") {
                b.joint.type = CharacterRigJointData::Type::ConeTwist;
                b.joint.axis = OptionalVec3(*jt, "axis", {0.0f, 1.0f, 0.0f}, jw);
                // The spans have no default, unlike the axis, and a span of 0 is refused, so a
                // coneTwist joint cannot be used to lock a bone.
                b.joint.swing1 = Positive(*jt, "swing1", jw);
                b.joint.swing2 = Positive(*jt, "swing2", jw);
                b.joint.twist = Positive(*jt, "twist", jw);
            } else {
                Fail(jw, "unknown type \"" + kind + "\" (hinge or coneTwist)");
            }
        } else if (!b.parent.empty()) {
            Fail(where, "needs a \"joint\" to its parent, or the ragdoll falls apart there");
        }
        return b;
    }
};

// The controller must speak the vocabulary the characters' code uses.
void CheckVocabulary(const Assets& assets, const AnimatorController& c) {
    // A layer renamed in the file stops the load with its name in the message, before any
    // character is built on it.
    for (std::string_view layer : CharacterRig::LayerNames) {
        if (c.FindLayer(layer) < 0) assets.Fail(kAnimatorFile, "no layer \"" + std::string(layer) + "\"");
    }
    for (std::string_view name : CharacterRig::BoolNames) {
        const int p = c.FindParameter(name);
        // The index test has to come first, as a missing parameter gives a negative position. A
        // parameter with the right name but another type is refused too.
        if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Bool)
            assets.Fail(kAnimatorFile, "no bool \"" + std::string(name) + "\"");
    }
    // Cannot be negative here: "Dunk" is one of the LayerNames checked above.
    const int dunk = c.FindLayer("Dunk");
    for (std::string_view state :
         {"StartDunk", "TrampoDunk", "StartShot", "Dive", "Dance", "Idle", "Running Forward Flip"}) {
        if (c.FindState(dunk, state) < 0)
            assets.Fail(kAnimatorFile, "layer \"Dunk\" has no state \"" + std::string(state) + "\"");
    }
    // The first five states above each have a trigger of the same name; "Idle" and "Running
    // Forward Flip" are required as states only.
    for (std::string_view trigger : {"StartDunk", "TrampoDunk", "StartShot", "Dive", "Dance"}) {
        const int p = c.FindParameter(trigger);
        if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Trigger)
            assets.Fail(kAnimatorFile, "no trigger \"" + std::string(trigger) + "\"");
    }
}

}  // namespace

CharacterRigData LoadCharacterRigData(const Assets& assets) {
    // The rig file goes first, so when both files are faulty its error is the one reported.
    CharacterRigData d = RigReader(assets, kRigFile).Read();
    try {
        d.animator = AnimatorController::Parse(assets.ReadText(kAnimatorFile), assets.Resolve(kAnimatorFile).string());
    } catch (const AnimatorControllerError& e) {
        // The parser's own exception type does not leave this function; callers get an AssetError
        // carrying the same text.
        throw AssetError(e.what());
    }
    // Needs the parsed controller, so it comes after the try block; data is returned only once
    // both files have passed.
    CheckVocabulary(assets, *d.animator);
    return d;
}
