#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }
void Rigidbody::OnDisable() {
    if (physics) physics->Remove(*this);
}
void Rigidbody::OnDestroy() {
    if (physics) physics->Remove(*this);
}
glm::vec3 Rigidbody::velocity() const { return storedVelocity; }
void Rigidbody::SetVelocity(const glm::vec3& v) { storedVelocity = v; }
glm::vec3 Rigidbody::angularVelocity() const { return storedAngularVelocity; }
void Rigidbody::SetAngularVelocity(const glm::vec3& w) { storedAngularVelocity = w; }
void Rigidbody::AddForce(const glm::vec3& f, ForceMode) { pendingForce += f; }
void Rigidbody::AddTorque(const glm::vec3& t, ForceMode) { pendingTorque += t; }
glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::MovePosition(const glm::vec3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const glm::quat& r) { transform().SetRotation(r); }
void Rigidbody::WakeUp() {}

}  // namespace engine
