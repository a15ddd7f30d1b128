#pragma once
// The humanoid rig that the player and the opponents are built on, as the template "CharacterRig":
//
//   CharacterRig (root, at the feet)   CharacterRig, Animator, CapsuleCollider (body), CharacterController,
//                                      DunkUitles and DiveUtils (the relays of the animator's clip events)
//     Hips                              Rigidbody, collider, mesh child; every bone below likewise,
//       Spine / Chest / Head            joined to its parent bone by a hinge or cone-twist joint
//       Chest / UpperArm_L / LowerArm_L / Hand_L   (and _R)   hands also carry a PinJoint, off
//       Chest / PlayerDunkFocus         what the dunk camera looks at
//       UpperLeg_L / LowerLeg_L / Foot_L           (and _R)
//
// Proportions, masses, joint limits and colours come from data/characters/character_rig.json, the
// animator from data/characters/character_animator.json. The rig starts animated: the bones' bodies
// are kinematic and follow the animated bones, their colliders are off, and the body capsule and the
// character controller stand for the character. SetRagdoll(true) hands the bones to physics.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Assets.h"
#include "game/characters/CharacterRigData.h"

// Registers the template "CharacterRig" (and adds the animator and physics systems to the world so
// that no rig creates them in the middle of a frame). The data is read once, here.
void RegisterCharacterRig(engine::World& world, const engine::Assets& assets);
void RegisterCharacterRig(engine::World& world, CharacterRigData data);
// With the game's shipped data folder (next to the binary, else ./data).
void RegisterCharacterRig(engine::World& world);

// ---- the rig component on the root -----------------------------------------------------------------

class CharacterRig : public engine::Component {
public:
    static constexpr std::string_view TemplateName = "CharacterRig";
    static constexpr std::string_view DunkFocusName = "PlayerDunkFocus";
    static constexpr std::array<std::string_view, 16> BoneNames = {
        "Hips",       "Spine",  "Chest",      "Head",       "UpperArm_L", "LowerArm_L", "Hand_L",     "UpperArm_R",
        "LowerArm_R", "Hand_R", "UpperLeg_L", "LowerLeg_L", "Foot_L",     "UpperLeg_R", "LowerLeg_R", "Foot_R"};
    // The animator vocabulary the characters' code relies on.
    static constexpr std::array<std::string_view, 4> LayerNames = {"TopPlayer", "BottomPlayer", "BallBounds", "Dunk"};
    static constexpr std::array<std::string_view, 2> BoolNames = {"isRunning", "hasBall"};

    // Filled by the template.
    engine::Animator* animator = nullptr;
    engine::CapsuleCollider* mainCollider = nullptr;
    engine::CharacterController* charaControl = nullptr;
    std::vector<engine::Rigidbody*> listRigid;    // every bone's body, in BoneNames order
    std::vector<engine::Collider*> listCollider;  // the bones' colliders, same order
    std::vector<engine::Transform*> listHand;     // Hand_L, Hand_R
    std::vector<engine::PinJoint*> handPins;      // one per hand, disabled until pinned
    engine::Transform* dunkFocus = nullptr;

    // A bone by name (null when the rig has none).
    engine::Transform* Bone(std::string_view name) const;
    engine::Transform* hips() const { return Bone("Hips"); }

    // true: the bones become dynamic bodies with their colliders on, and the body capsule, the
    // character controller and the animator go off. false: back to animated (bodies kinematic,
    // bone colliders off, body capsule and animator on); the controller is left to whoever moves
    // the character. Velocities are cleared either way, so a ragdoll starts from rest.
    void SetRagdoll(bool ragdoll);
    bool isRagdoll() const { return ragdollOn; }

    // Pins each hand's anchor (the palm) to where it is now, or to the given world points, with its
    // PinJoint; the joint takes hold at the next physics step.
    void PinHands();
    void PinHandsAt(const glm::vec3& left, const glm::vec3& right);
    void ReleaseHands();
    bool handsPinned() const;

private:
    bool ragdollOn = false;
};
