/*
 * Builds a character from bone data and switches it between its animated body and a ragdoll.
 * Registration moves the data into one shared constant block held by the template's factory, and
 * each character made from the template runs BuildRig on that block. BuildRig creates the root,
 * then the bones with their bodies, colliders and joints, and adds the animator last, when there
 * is a full skeleton to bind. Along the way it stores pointers to these parts in the CharacterRig
 * component. The component's methods work only through those pointers, so they act on nothing
 * until the template has filled them.
 */
#include "game/characters/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/anim/AnimatorSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/DiveUtils.h"
#include "game/player/DunkUitles.h"

using namespace engine;

namespace {

// Every rig of the world shares the meshes of its bones.
std::shared_ptr<Mesh> MeshFor(World& world, const CharacterRigShape& s) {
    MeshCache& meshes = MeshCache::Of(world);
    switch (s.type) {
        case CharacterRigShape::Type::Box: return meshes.Box(s.size);
        case CharacterRigShape::Type::Sphere: return meshes.Sphere(s.radius, 12);
        case CharacterRigShape::Type::Capsule: return meshes.Capsule(s.radius, s.height, s.direction, 16);
    }
    // Reached only by a type outside the three enumerators, which is then drawn as a box.
    return meshes.Box(s.size);
}

// Size, radius and height go in through each constructor, while the centre is a member of the
// common base and is set once for all three.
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

// Bones are built in one pass in data order, so a parent must come before its children. The lists
// are filled in that same order and sorted afterwards.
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
    // A bone whose material name is unknown gets the first material, so the data must hold at
    // least one.
    auto materialOf = [&](const std::string& name) {
        for (const auto& [n, m] : materials) {
            if (n == name) return m;
        }
        return materials.front().second;
    };

    // The 1 is the y axis. With the default data a capsule 1.8 high centred at y 0.9 spans 0 to
    // 1.8, which puts the root's origin at the feet.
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
    // Finds only bones built so far; a name not yet reached gives null, and the bone that asked
    // for it hangs under the root.
    auto boneObject = [&](const std::string& name) -> GameObject* {
        for (const auto& [n, o] : built) {
            if (n == name) return o;
        }
        return nullptr;
    };
    for (const CharacterRigBone& b : d.bones) {
        GameObject* parentBone = b.parent.empty() ? nullptr : boneObject(b.parent);
        GameObject& bone = world.CreateGameObject(b.name, parentBone ? &parentBone->transform() : &root.transform());
        bone.transform().SetLocalPosition(b.position);
        built.emplace_back(b.name, &bone);

        // The mesh sits where the collider does; it is a child so the bone's origin stays at the joint.
        GameObject& mesh = world.CreateGameObject(b.name + "_Mesh", &bone.transform());
        mesh.transform().SetLocalPosition(b.shape.center);
        mesh.AddComponent<MeshRenderer>(MeshFor(world, b.shape), materialOf(b.material));

        // Kinematic while animated: the bodies follow the animated bones and push the ball and props.
        Rigidbody& body = bone.AddComponent<Rigidbody>();
        body.mass = b.mass;
        body.isKinematic = true;
        body.drag = d.drag;
        body.angularDrag = d.angularDrag;
        Collider& collider = AddCollider(bone, b.shape);
        // Together with the kinematic flag this is the state SetRagdoll(false) produces, matching
        // the initial ragdollOn.
        collider.SetEnabled(false);
        // One push per bone keeps index i here equal to index i in d.bones, which the reordering
        // below depends on.
        rig.listRigid.push_back(&body);
        rig.listCollider.push_back(&collider);

        // Limits are measured from the pose in which the joint is first built: the bind pose.
        if (b.joint.type == CharacterRigJointData::Type::Hinge) {
            HingeJoint& j = bone.AddComponent<HingeJoint>();
            // The parent is dereferenced, so a bone with a joint must name a parent that stands
            // earlier in the data.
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
    // If the data lists Head sixth, its body moves from index 5 to index 3, its place in
    // BoneNames. A bone whose name is not in BoneNames drops out of both lists, so SetRagdoll
    // never frees it and it stays kinematic with its collider off.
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
        // Both lists swap together, because PinHandsAt takes index 0 as the left hand.
        std::swap(rig.listHand[0], rig.listHand[1]);
        std::swap(rig.handPins[0], rig.handPins[1]);
    }

    // The focus parent must name a bone that was built, since the lookup result is dereferenced.
    GameObject& focus = world.CreateGameObject(std::string(CharacterRig::DunkFocusName),
                                               &boneObject(d.dunkFocusParent)->transform());
    focus.transform().SetLocalPosition(d.dunkFocusPosition);
    rig.dunkFocus = &focus.transform();

    rig.animator = &root.AddComponent<Animator>(d.animator);
    // The animator's clip events reach the components of its own object: the dunk, shot and
    // dribble relay and the dive relay sit beside it on every character.
    root.AddComponent<DunkUitles>();
    root.AddComponent<DiveUtils>();
    // Bind now, while every bone is in the bind pose the clips are written against.
    rig.animator->Rebind();
    return root;
}

}  // namespace

void RegisterCharacterRig(World& world, CharacterRigData data) {
    AnimatorSystem::Of(world);
    PhysicsWorld::Of(world);
    // Copies of the factory share this block, so the bone data is not duplicated and lives as long
    // as a factory does.
    auto shared = std::make_shared<const CharacterRigData>(std::move(data));
    world.RegisterTemplate(
        std::string(CharacterRig::TemplateName),
        [shared](World& w, Transform* parent) -> GameObject& { return BuildRig(w, parent, *shared); });
}

void RegisterCharacterRig(World& world, const Assets& assets) {
    // The data loads before the other overload is entered, so a load that throws leaves the world
    // without the template.
    RegisterCharacterRig(world, LoadCharacterRigData(assets));
}

void RegisterCharacterRig(World& world) { RegisterCharacterRig(world, Assets(Assets::FindRoot(""))); }

// ---- the component ----------------------------------------------------------------------------------

Transform* CharacterRig::Bone(std::string_view name) const { return transform().FindDeep(name); }

// There is no early exit for an unchanged state: a repeated call still stops every listed body.
// Hand pins are not touched, so hands pinned before the switch keep holding the ragdoll until
// ReleaseHands.
void CharacterRig::SetRagdoll(bool ragdoll) {
    ragdollOn = ragdoll;
    for (Rigidbody* body : listRigid) {
        body->isKinematic = !ragdoll;
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    for (Collider* c : listCollider) c->SetEnabled(ragdoll);
    if (mainCollider) mainCollider->SetEnabled(!ragdoll);
    // An animator left running would go on posing bones that physics now moves.
    if (animator) animator->SetEnabled(!ragdoll);
    // The controller's capsule would hold the fallen bones up where the character stood.
    if (ragdoll && charaControl) charaControl->SetEnabled(false);
}

void CharacterRig::PinHands() {
    for (PinJoint* pin : handPins) {
        // Drops a point left by an earlier PinHandsAt, which would otherwise be used instead of
        // the hand's present place.
        pin->ClearTarget();
        pin->SetEnabled(true);
        pin->Rebuild();
    }
}

void CharacterRig::PinHandsAt(const glm::vec3& left, const glm::vec3& right) {
    for (std::size_t i = 0; i < handPins.size(); ++i) {
        // The target is set before Rebuild so the joint is made with the new point.
        handPins[i]->SetTarget(i == 0 ? left : right);
        handPins[i]->SetEnabled(true);
        handPins[i]->Rebuild();
    }
}

// Targets are not cleared here; the next PinHands clears them and the next PinHandsAt overwrites
// them.
void CharacterRig::ReleaseHands() {
    for (PinJoint* pin : handPins) pin->SetEnabled(false);
}

bool CharacterRig::handsPinned() const {
    // all_of is true for an empty list, so a rig without pins needs the first test to report
    // false. One pinned hand out of two also gives false.
    return !handPins.empty() && std::all_of(handPins.begin(), handPins.end(), [](PinJoint* p) { return p->enabled(); });
}
