/*
 * Moves the ball between being carried, placed between hands and left to physics. GetByPlayer and
 * SetFree set the same body, animator and collider switches to opposite values, while HoldInHands
 * stores a list of hands and stops the animator. As long as that list has entries, LateUpdate
 * rewrites the ball's position from them; SetFree empties it first.
 */
#include "game/player/Ball.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "game/flow/LevelManager.h"

namespace {

constexpr const char* kFloorTag = "Floor";

}  // namespace

void Ball::VisitFields(Ball& b, engine::FieldVisitor& f) {
    f.Field("rigid", b.rigid);
    f.Field("collid", b.collid);
    f.Field("animator", b.animator);
}

void Ball::Awake() {
    _instance = this;
    startScale = transform().localScale();
    if (!rigid) rigid = engine::MakeHandle(GetComponent<engine::Rigidbody>());
    if (!collid) collid = engine::MakeHandle(GetComponent<engine::Collider>());
    if (!animator) animator = engine::MakeHandle(GetComponent<engine::Animator>());
}

void Ball::OnDestroy() {
    // The shot's copy of the ball has already taken Instance when the original goes.
    if (_instance == this) _instance = nullptr;
}

void Ball::GetByPlayer(engine::Transform& lBasketter) {
    transform().SetParent(&lBasketter, true);
    if (engine::Rigidbody* r = rigid.Get()) r->isKinematic = true;
    if (engine::Animator* a = animator.Get()) a->SetEnabled(true);
    if (engine::Collider* c = collid.Get()) c->SetEnabled(false);
}

void Ball::SetFree() {
    hands.clear();
    transform().SetParent(LevelManager::GameContainer(), true);
    if (engine::Rigidbody* r = rigid.Get()) r->isKinematic = false;
    // Comes after SetParent, so whatever local scale the change of parent leaves is overwritten.
    transform().SetLocalScale(startScale);
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::Collider* c = collid.Get()) c->SetEnabled(true);
}

void Ball::HoldInHands(std::vector<engine::Transform*> holders, glm::vec3 facing) {
    hands.clear();
    for (engine::Transform* hand : holders) {
        if (hand) hands.push_back(engine::MakeHandle(hand->gameObject()));
    }
    // Normalising a zero vector would give NaN; a zero direction instead puts the ball at the
    // hands' midpoint.
    palmsFacing = glm::length(facing) > 0.0f ? glm::normalize(facing) : glm::vec3(0.0f);
    if (hands.empty()) return;
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
}

void Ball::LateUpdate() {
    // After the animators: the hands stand where this frame's pose put them.
    if (hands.empty()) return;
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const engine::Handle<engine::GameObject>& hand : hands) {
        // A hand destroyed meanwhile is left out of both sum and count, so the remaining one
        // carries the ball alone.
        if (const engine::GameObject* o = hand.Get()) sum += o->transform().position(), ++count;
    }
    if (count == 0) return;
    // Hands at x = -0.1 and 0.1, both at z = 1, facing +z: the ball goes to x = 0, z = 1.17.
    transform().SetPosition(sum / float(count) + palmsFacing * kPalmsToCentre);
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kFloorTag) || collision.contacts.empty()) return;
    engine::Rigidbody* body = rigid.Get();
    if (!body) return;
    const glm::vec3 fromContact = transform().position() - collision.contacts.front().point;
    // A contact 0.12 m below the centre with an impulse of 2 gives 0.12 * 2 * 250 = 60 N upward.
    body->AddForce(fromContact * glm::length(collision.impulse) * kBounceForce);
}
