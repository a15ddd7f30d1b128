#pragma once
// The ground the character tests stand on: the shipped character rig registered on the world and a
// floor `side` metres square, tagged "Floor", with its top at y = 0.
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/characters/CharacterRig.h"
#include "tests/support/ShippedData.h"

namespace test_support {

inline void LayRigCourt(engine::World& world, float side) {
    RegisterCharacterRig(world, ShippedData());
    engine::GameObject& floor = world.CreateGameObject("Floor");
    floor.tag = "Floor";
    floor.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>(glm::vec3(side, 1.0f, side));
}

// A character rig from its template, standing at `at`.
inline CharacterRig& SpawnRig(engine::World& world, glm::vec3 at) {
    engine::GameObject& root = world.Instantiate(CharacterRig::TemplateName);
    root.transform().SetLocalPosition(at);
    return *root.GetComponent<CharacterRig>();
}

}  // namespace test_support
