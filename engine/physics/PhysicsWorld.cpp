#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
    return world.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const glm::vec3& g) { gravityVector = g; }
void PhysicsWorld::FixedStep(World&, float) { ++steps; }
void PhysicsWorld::SyncTransforms() {}
bool PhysicsWorld::Raycast(const glm::vec3&, const glm::vec3&, RaycastHit&, float, int) { return false; }
void PhysicsWorld::Add(Collider& c) { c.physics = this; }
void PhysicsWorld::Remove(Collider& c) { c.physics = nullptr; }
void PhysicsWorld::Add(Rigidbody& b) { b.physics = this; }
void PhysicsWorld::Remove(Rigidbody& b) { b.physics = nullptr; }
void PhysicsWorld::Add(Joint& j) { j.physics = this; }
void PhysicsWorld::Remove(Joint& j) { j.physics = nullptr; }
void PhysicsWorld::MarkDirty(Joint&) {}
CollisionFlags PhysicsWorld::MoveCharacter(CharacterController& c, const glm::vec3& d, glm::vec3& moved) {
    c.transform().SetPosition(c.transform().position() + d);
    moved = d;
    return CollisionFlags::None;
}

}  // namespace engine
