#pragma once
// A coin of the level: the player or the free ball running through its trigger picks it up once,
// counting one coin toward the level's total (never shown as floating text, never part of a
// combo), and the pickup animation's end event removes it.
//
// The class-wide list holds the coins of the built level; the level refills it after each build
// (ResetListCoins), and a destroyed coin leaves it at once.
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class World;
}

class Coin : public engine::Component, public engine::AnimationEventReceiver {
public:
    // Defined below the class: a handle's check needs Coin complete, and clang builds the
    // vector's constructor where an in-class initialiser stands.
    static std::vector<engine::Handle<Coin>> listCoin;
    // Coins picked up since the level was built.
    static inline int coinCollected = 0;

    // ---- scene data; the collider and animator default to the coin's own
    engine::Handle<engine::Animator> animator;  // plays the pickup on the trigger "Get"
    engine::Handle<engine::Collider> collid;    // the coin's trigger
    engine::Handle<engine::ParticleSystem> particle;

    static void VisitFields(Coin& c, engine::FieldVisitor& f);

    // After a level build: coinCollected back to 0, the coins still listed destroyed (at the end
    // of the frame, last first), then every active coin of `world` listed.
    static void ResetListCoins(engine::World& world);

    // The pickup animation has ended.
    void OnAnimationEnd();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
};

inline std::vector<engine::Handle<Coin>> Coin::listCoin;
