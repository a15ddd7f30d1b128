#pragma once
// The level's one ball. Held, it rides on the character that carries it: a kinematic body with
// its collider off, bounced by its dribble animation. Free, it lies under the level container as
// a physical body with its collider on, so it rolls, bounces and takes the coins and keys it
// touches; every hit on the floor pushes it back up a little harder than the contact alone would.
//
// Instance is the ball of the built level. A shot replaces the ball by a copy of it and destroys
// the original: the copy registers at its creation, so the original leaves Instance alone when it
// goes (it clears Instance only while Instance is itself).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class Transform;
struct Collision;
}  // namespace engine

class Ball : public engine::Component {
public:
    // Newtons per metre (from the contact to the ball's centre) per newton-second of the floor's
    // impulse: the extra push of a bounce.
    static constexpr float kBounceForce = 250.0f;
    // From the hand bones to the ball's centre when held in both hands: its radius (0.12 m) and
    // the palm's thickness.
    static constexpr float kPalmsToCentre = 0.17f;

    static Ball* Instance() { return _instance; }

    // ---- scene data; each defaults to the component of that kind on the ball's own object
    engine::Handle<engine::Rigidbody> rigid;
    engine::Handle<engine::Collider> collid;
    engine::Handle<engine::Animator> animator;  // the dribble

    glm::vec3 startScale{1.0f};  // the local scale at creation, given back when the ball is freed

    static void VisitFields(Ball& b, engine::FieldVisitor& f);

    // A character takes the ball: it rides under `lBasketter` where it is now, kinematic, dribbled,
    // its collider off.
    void GetByPlayer(engine::Transform& lBasketter);
    // A character lets the ball go: under the level container (the scene root when there is none),
    // physical, at its first scale, not animated, its collider on.
    void SetFree();
    // The held ball leaves its dribble for the carrier's hands and rides between them, in front
    // of the palms (`facing` is the direction from the palms to the ball), until it is freed or
    // let go of.
    void HoldInHands(std::vector<engine::Transform*> hands, glm::vec3 facing);
    // The hands no longer place the ball: it stays where it is, still held, for whoever moves it
    // (a shot's flight).
    void LetGoOfHands() { hands.clear(); }
    bool inHands() const { return !hands.empty(); }

    void Awake() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

private:
    static inline Ball* _instance = nullptr;
    std::vector<engine::Handle<engine::GameObject>> hands;  // the holding hands' bones
    glm::vec3 palmsFacing{0.0f};                            // world direction from the hands to the ball's centre
};
