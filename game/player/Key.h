#pragma once
// The level's key: the player or the free ball running through its trigger takes it, and it counts
// and is saved at that moment, even if the level is then lost. It pops (grows and shrinks back),
// then flies to the HUD's key slot it fills and is removed there.
//
// A level holds at most one key that matters: the level build removes it when the level is not
// due to hold one (LevelManager::KeepsKey), and the key removes itself at its start when the
// player already holds the most keys or has taken this level's key.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

class Key : public engine::Component {
public:
    // Seconds of each half of the pop, and its peak scale.
    static constexpr float kPopDuration = 0.15f;
    static constexpr float kPopScale = 1.2f;

    // ---- scene data; the collider and animator default to the key's own
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Collider> collid;  // the key's trigger
    engine::Handle<engine::ParticleSystem> particle;

    // The HUD slot the key flies to: the keys held before this one was taken (0, 1 or 2).
    int currentID = 0;

    static void VisitFields(Key& k, engine::FieldVisitor& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Real seconds of the flight; the key arrives halfway and shrinks away over all of it.
    static constexpr float kFlightSeconds = 0.5f;
    // World units in front of the main camera at which the key meets its HUD slot.
    static constexpr float kFlightDepth = 10.0f;

    // The flight to the HUD slot `currentID`, after the pop.
    void StartFlight();

private:
    engine::Co Flight();
    // Lights the HUD slot and removes the key.
    void EndFlight();
};
