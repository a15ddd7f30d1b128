#include "game/characters/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

constexpr const char* kRigFile = "characters/character_rig.json";
constexpr const char* kAnimatorFile = "characters/character_animator.json";

using Json = nlohmann::json;

// Reads the rig file; every complaint names the file and the place in it.
class RigReader {
public:
    RigReader(const Assets& assets, const char* file) : assets(assets), file(file) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        assets.Fail(file, where.empty() ? what : where + ": " + what);
    }

    const Json& Member(const Json& o, const char* key, const std::string& where) const {
        auto it = o.find(key);
        if (it == o.end()) Fail(where, std::string("missing \"") + key + "\"");
        return *it;
    }
    float Number(const Json& v, const std::string& where) const {
        if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(where, "must be a number");
        return v.get<float>();
    }
    float Positive(const Json& o, const char* key, const std::string& where) const {
        const float f = Number(Member(o, key, where), where + ": \"" + key + "\"");
        if (f <= 0.0f) Fail(where, std::string("\"") + key + "\" must be above 0");
        return f;
    }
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
        Json root;
        try {
            root = Json::parse(assets.ReadText(file));
        } catch (const Json::parse_error& e) {
            Fail("", std::string("not valid JSON (") + e.what() + ")");
        }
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
        d.bodyCenter = OptionalVec3(body, "center", {0.0f, d.bodyHeight * 0.5f, 0.0f}, "body");

        const Json& cc = Member(root, "controller", "");
        d.controllerRadius = Positive(cc, "radius", "controller");
        d.controllerHeight = Positive(cc, "height", "controller");
        d.controllerCenter = OptionalVec3(cc, "center", {0.0f, d.controllerHeight * 0.5f, 0.0f}, "controller");
        d.stepOffset = Optional(cc, "stepOffset", d.stepOffset, "controller");
        d.skinWidth = Optional(cc, "skinWidth", d.skinWidth, "controller");
        d.slopeLimit = Optional(cc, "slopeLimit", d.slopeLimit, "controller");

        if (auto damping = root.find("damping"); damping != root.end()) {
            d.drag = Optional(*damping, "drag", d.drag, "damping");
            d.angularDrag = Optional(*damping, "angularDrag", d.angularDrag, "damping");
        }

        const Json& bones = Member(root, "bones", "");
        if (!bones.is_array()) Fail("bones", "must be a list");
        for (std::size_t i = 0; i < bones.size(); ++i) d.bones.push_back(ReadBone(bones[i], i, d));
        for (std::string_view name : CharacterRig::BoneNames) {
            if (!FindBone(d, name)) Fail("bones", "the rig has no bone \"" + std::string(name) + "\"");
        }

        const Json& focus = Member(root, "dunkFocus", "");
        d.dunkFocusParent = String(Member(focus, "parent", "dunkFocus"), "dunkFocus: \"parent\"");
        if (!FindBone(d, d.dunkFocusParent)) Fail("dunkFocus", "unknown bone \"" + d.dunkFocusParent + "\"");
        d.dunkFocusPosition = OptionalVec3(focus, "position", glm::vec3(0.0f), "dunkFocus");
        return d;
    }

private:
    const Assets& assets;
    const char* file;

    static const CharacterRigBone* FindBone(const CharacterRigData& d, std::string_view name) {
        for (const CharacterRigBone& b : d.bones) {
            if (b.name == name) return &b;
        }
        return nullptr;
    }

    CharacterRigBone ReadBone(const Json& j, std::size_t index, const CharacterRigData& d) const {
        std::string where = "bones[" + std::to_string(index) + "]";
        if (!j.is_object()) Fail(where, "must be an object");
        CharacterRigBone b;
        b.name = String(Member(j, "name", where), where + ": \"name\"");
        if (b.name.empty()) Fail(where, "\"name\" is empty");
        where = "bone \"" + b.name + "\"";
        if (FindBone(d, b.name)) Fail(where, "is declared twice");
        b.parent = String(Member(j, "parent", where), where + ": \"parent\"");
        if (!b.parent.empty() && !FindBone(d, b.parent))
            Fail(where, "parent \"" + b.parent + "\" must be declared before it");
        b.position = Vec3(Member(j, "position", where), where + ": \"position\"");
        b.mass = Positive(j, "mass", where);
        b.material = String(Member(j, "material", where), where + ": \"material\"");
        const bool known = std::any_of(d.materials.begin(), d.materials.end(),
                                       [&](const auto& m) { return m.first == b.material; });
        if (!known) Fail(where, "unknown material \"" + b.material + "\"");

        const Json& c = Member(j, "collider", where);
        const std::string cw = where + ": collider";
        const std::string type = String(Member(c, "type", cw), cw + ": \"type\"");
        if (type == "box") {
            b.shape.type = CharacterRigShape::Type::Box;
            b.shape.size = Vec3(Member(c, "size", cw), cw + ": \"size\"");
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

        if (auto jt = j.find("joint"); jt != j.end() && !jt->is_null()) {
            const std::string jw = where + ": joint";
            if (b.parent.empty()) Fail(jw, "a bone under the root has no parent body to join");
            const std::string kind = String(Member(*jt, "type", jw), jw + ": \"type\"");
            if (kind == "hinge") {
                b.joint.type = CharacterRigJointData::Type::Hinge;
                b.joint.axis = OptionalVec3(*jt, "axis", {1.0f, 0.0f, 0.0f}, jw);
                b.joint.min = Number(Member(*jt, "min", jw), jw + ": \"min\"");
                b.joint.max = Number(Member(*jt, "max", jw), jw + ": \"max\"");
                if (b.joint.min > b.joint.max) Fail(jw, "\"min\" is above \"max\"");
            } else if (kind == "coneTwist") {
                b.joint.type = CharacterRigJointData::Type::ConeTwist;
                b.joint.axis = OptionalVec3(*jt, "axis", {0.0f, 1.0f, 0.0f}, jw);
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
    for (std::string_view layer : CharacterRig::LayerNames) {
        if (c.FindLayer(layer) < 0) assets.Fail(kAnimatorFile, "no layer \"" + std::string(layer) + "\"");
    }
    for (std::string_view name : CharacterRig::BoolNames) {
        const int p = c.FindParameter(name);
        if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Bool)
            assets.Fail(kAnimatorFile, "no bool \"" + std::string(name) + "\"");
    }
    const int dunk = c.FindLayer("Dunk");
    for (std::string_view state :
         {"StartDunk", "TrampoDunk", "StartShot", "Dive", "Dance", "Idle", "Running Forward Flip"}) {
        if (c.FindState(dunk, state) < 0)
            assets.Fail(kAnimatorFile, "layer \"Dunk\" has no state \"" + std::string(state) + "\"");
    }
    for (std::string_view trigger : {"StartDunk", "TrampoDunk", "StartShot", "Dive", "Dance"}) {
        const int p = c.FindParameter(trigger);
        if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Trigger)
            assets.Fail(kAnimatorFile, "no trigger \"" + std::string(trigger) + "\"");
    }
}

// Every rig of the world shares the meshes of its bones.
std::shared_ptr<Mesh> MeshFor(World& world, const CharacterRigShape& s) {
    MeshCache& meshes = MeshCache::Of(world);
    switch (s.type) {
        case CharacterRigShape::Type::Box: return meshes.Box(s.size);
        case CharacterRigShape::Type::Sphere: return meshes.Sphere(s.radius, 12);
        case CharacterRigShape::Type::Capsule: return meshes.Capsule(s.radius, s.height, s.direction);
    }
    return meshes.Box(s.size);
}

Collider& AddCollider(GameObject& bone, const CharacterRigShape& s) {
    Collider* c = nullptr;
    switch (s.type) {
        case CharacterRigShape::Type::Box: c = &bone.AddComponent<BoxCollider>(s.size); break;
        case CharacterRigShape::Type::Sphere: c = &bone.AddComponent<SphereCollider>(s.radius); break;
        case CharacterRigShape::Type::Capsule:
            c = &bone.AddComponent<CapsuleCollider>(s.radius, s.height, s.direction);
            break;
    }
    c->center = s.center;
    return *c;
}

GameObject& BuildRig(World& world, Transform* parent, const CharacterRigData& d) {
    GameObject& root = world.CreateGameObject(std::string(CharacterRig::TemplateName), parent);
    CharacterRig& rig = root.AddComponent<CharacterRig>();

    // Each character gets its own materials, so a skin recolours one character only.
    std::vector<std::pair<std::string, std::shared_ptr<Material>>> materials;
    for (const auto& [name, colour] : d.materials) {
        auto m = std::make_shared<Material>(colour);
        m->name = name;
        materials.emplace_back(name, std::move(m));
    }
    auto materialOf = [&](const std::string& name) {
        for (const auto& [n, m] : materials) {
            if (n == name) return m;
        }
        return materials.front().second;
    };

    rig.mainCollider = &root.AddComponent<CapsuleCollider>(d.bodyRadius, d.bodyHeight, 1);
    rig.mainCollider->center = d.bodyCenter;
    rig.charaControl = &root.AddComponent<CharacterController>();
    rig.charaControl->radius = d.controllerRadius;
    rig.charaControl->height = d.controllerHeight;
    rig.charaControl->center = d.controllerCenter;
    rig.charaControl->stepOffset = d.stepOffset;
    rig.charaControl->skinWidth = d.skinWidth;
    rig.charaControl->slopeLimit = d.slopeLimit;

    std::vector<std::pair<std::string, GameObject*>> built;
    auto boneObject = [&](const std::string& name) -> GameObject* {
        for (const auto& [n, o] : built) {
            if (n == name) return o;
        }
        return nullptr;
    };
    for (const CharacterRigBone& b : d.bones) {
        GameObject* parentBone = b.parent.empty() ? nullptr : boneObject(b.parent);
        GameObject& bone = world.CreateGameObject(b.name, parentBone ? &parentBone->transform() : &root.transform());
        bone.transform().localPosition = b.position;
        built.emplace_back(b.name, &bone);

        // The mesh sits where the collider does; it is a child so the bone's origin stays at the joint.
        GameObject& mesh = world.CreateGameObject(b.name + "_Mesh", &bone.transform());
        mesh.transform().localPosition = b.shape.center;
        mesh.AddComponent<MeshRenderer>(MeshFor(world, b.shape), materialOf(b.material));

        // Kinematic while animated: the bodies follow the animated bones and push the ball and props.
        Rigidbody& body = bone.AddComponent<Rigidbody>();
        body.mass = b.mass;
        body.isKinematic = true;
        body.drag = d.drag;
        body.angularDrag = d.angularDrag;
        Collider& collider = AddCollider(bone, b.shape);
        collider.SetEnabled(false);
        rig.listRigid.push_back(&body);
        rig.listCollider.push_back(&collider);

        // Limits are measured from the pose in which the joint is first built: the bind pose.
        if (b.joint.type == CharacterRigJointData::Type::Hinge) {
            HingeJoint& j = bone.AddComponent<HingeJoint>();
            j.connectedBody = parentBone->GetComponent<Rigidbody>();
            j.axis = b.joint.axis;
            j.useLimits = true;
            j.limits = {b.joint.min, b.joint.max};
        } else if (b.joint.type == CharacterRigJointData::Type::ConeTwist) {
            ConeTwistJoint& j = bone.AddComponent<ConeTwistJoint>();
            j.connectedBody = parentBone->GetComponent<Rigidbody>();
            j.axis = b.joint.axis;
            j.swingSpan1 = b.joint.swing1;
            j.swingSpan2 = b.joint.swing2;
            j.twistSpan = b.joint.twist;
        }

        if (b.name == "Hand_L" || b.name == "Hand_R") {
            PinJoint& pin = bone.AddComponent<PinJoint>();
            pin.anchor = b.shape.center;  // the palm
            pin.SetEnabled(false);
            rig.listHand.push_back(&bone.transform());
            rig.handPins.push_back(&pin);
        }
    }
    // BoneNames order for the lists, whatever the file's order.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (std::string_view name : CharacterRig::BoneNames) {
        for (std::size_t i = 0; i < d.bones.size(); ++i) {
            if (d.bones[i].name == name) {
                bodies.push_back(rig.listRigid[i]);
                colliders.push_back(rig.listCollider[i]);
            }
        }
    }
    rig.listRigid = std::move(bodies);
    rig.listCollider = std::move(colliders);
    // Left hand first.
    if (rig.listHand.size() == 2 && rig.listHand[0]->gameObject().name != "Hand_L") {
        std::swap(rig.listHand[0], rig.listHand[1]);
        std::swap(rig.handPins[0], rig.handPins[1]);
    }

    GameObject& focus = world.CreateGameObject(std::string(CharacterRig::DunkFocusName),
                                               &boneObject(d.dunkFocusParent)->transform());
    focus.transform().localPosition = d.dunkFocusPosition;
    rig.dunkFocus = &focus.transform();

    rig.animator = &root.AddComponent<Animator>(d.animator);
    // Bind now, while every bone is in the bind pose the clips are written against.
    rig.animator->Rebind();
    return root;
}

}  // namespace

CharacterRigData LoadCharacterRigData(const Assets& assets) {
    CharacterRigData d = RigReader(assets, kRigFile).Read();
    try {
        d.animator = AnimatorController::Parse(assets.ReadText(kAnimatorFile), assets.Resolve(kAnimatorFile).string());
    } catch (const AnimatorControllerError& e) {
        throw AssetError(e.what());
    }
    CheckVocabulary(assets, *d.animator);
    return d;
}

void RegisterCharacterRig(World& world, CharacterRigData data) {
    AnimatorSystem::Of(world);
    PhysicsWorld::Of(world);
    auto shared = std::make_shared<const CharacterRigData>(std::move(data));
    world.RegisterTemplate(std::string(CharacterRig::TemplateName),
                           [shared](World& w, Transform* parent) -> GameObject& { return BuildRig(w, parent, *shared); });
}

void RegisterCharacterRig(World& world, const Assets& assets) { RegisterCharacterRig(world, LoadCharacterRigData(assets)); }

void RegisterCharacterRig(World& world) { RegisterCharacterRig(world, Assets(Assets::FindRoot(""))); }

// ---- the component ----------------------------------------------------------------------------------

Transform* CharacterRig::Bone(std::string_view name) const { return transform().FindDeep(name); }

void CharacterRig::SetRagdoll(bool ragdoll) {
    ragdollOn = ragdoll;
    for (Rigidbody* body : listRigid) {
        body->isKinematic = !ragdoll;
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    for (Collider* c : listCollider) c->SetEnabled(ragdoll);
    if (mainCollider) mainCollider->SetEnabled(!ragdoll);
    if (animator) animator->SetEnabled(!ragdoll);
    // The controller's capsule would hold the fallen bones up where the character stood.
    if (ragdoll && charaControl) charaControl->SetEnabled(false);
}

void CharacterRig::PinHands() {
    for (PinJoint* pin : handPins) {
        pin->ClearTarget();
        pin->SetEnabled(true);
        pin->Rebuild();
    }
}

void CharacterRig::PinHandsAt(const glm::vec3& left, const glm::vec3& right) {
    for (std::size_t i = 0; i < handPins.size(); ++i) {
        handPins[i]->SetTarget(i == 0 ? left : right);
        handPins[i]->SetEnabled(true);
        handPins[i]->Rebuild();
    }
}

void CharacterRig::ReleaseHands() {
    for (PinJoint* pin : handPins) pin->SetEnabled(false);
}

bool CharacterRig::handsPinned() const {
    return !handPins.empty() && std::all_of(handPins.begin(), handPins.end(), [](PinJoint* p) { return p->enabled(); });
}
