#pragma once
// The data of the character rig, read from the shipped files through the shared JSON reader:
// "characters/character_rig.json" (proportions, masses, joint limits, colours) and
// "characters/character_animator.json" (the animator). See CharacterRig.h for what is built.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/platform/Assets.h"

struct CharacterRigShape {
    enum class Type { Box, Sphere, Capsule } type = Type::Box;
    glm::vec3 size{0.1f};    // box edges
    float radius = 0.05f;    // sphere and capsule
    float height = 0.2f;     // capsule, end to end
    int direction = 1;       // capsule axis: 0 = x, 1 = y, 2 = z
    glm::vec3 center{0.0f};  // in the bone's space
};

struct CharacterRigJointData {
    enum class Type { None, Hinge, ConeTwist } type = Type::None;
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // hinge axis, or the twist axis of a cone-twist
    float min = 0.0f, max = 0.0f;      // hinge limits, degrees
    float swing1 = 30.0f, swing2 = 30.0f, twist = 20.0f;
};

struct CharacterRigBone {
    std::string name;
    std::string parent;  // empty: under the root
    glm::vec3 position{0.0f};
    float mass = 1.0f;
    std::string material;
    CharacterRigShape shape;
    CharacterRigJointData joint;
};

struct CharacterRigData {
    float height = 1.8f;
    std::vector<std::pair<std::string, glm::vec4>> materials;
    std::vector<CharacterRigBone> bones;  // parents before their children
    float bodyRadius = 0.26f, bodyHeight = 1.8f;
    glm::vec3 bodyCenter{0.0f, 0.9f, 0.0f};
    float controllerRadius = 0.26f, controllerHeight = 1.8f, stepOffset = 0.3f, skinWidth = 0.04f, slopeLimit = 45.0f;
    glm::vec3 controllerCenter{0.0f, 0.9f, 0.0f};
    std::string dunkFocusParent = "Chest";
    glm::vec3 dunkFocusPosition{0.0f};
    float drag = 0.05f, angularDrag = 0.6f;
    std::shared_ptr<const engine::AnimatorController> animator;
};

// Reads "characters/character_rig.json" and "characters/character_animator.json" under `assets`.
// Throws engine::AssetError naming the file and the fault; a rig lacking a bone of
// CharacterRig::BoneNames, or a controller lacking a layer, bool or state the game uses, is a fault.
CharacterRigData LoadCharacterRigData(const engine::Assets& assets);
