#pragma once
// A defender: a Basketter placed by the level that stands still until the living player comes
// within `detectionRange`, then shows its exclamation burst and runs at the player, and throws
// itself into a dive when the player is near, inside its forward cone and in clear sight. The end
// of the dive, or its body trigger touching the player or another defender (in any mode), leaves
// it a ragdoll for good; the player earns a coin for the dodge if still alive 0.1 s later. All
// defenders are knocked out when the player's final animation starts.
//
// Modes: idle (no action) -> waiting -> rushing -> diving -> down. `isDead` is never cleared: a
// down defender sent back to waiting (a game start, a revive, Restart) stays where it lies.
#include <glm/vec3.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/Basketter.h"
#include "game/player/DiveUtils.h"
#include "game/player/OnTriggerEvent.h"

class Opponent : public Basketter {
public:
    // ---- tuning (scene data)
    float detectionRange = 6.0f;  // world units: at or below it a waiting defender starts its rush
    float jumpRange = 2.5f;       // world units: below it a rushing defender may dive; the sight ray's length
    // Cosine of the widest angle off its forward axis at which a defender dives at the player.
    float jumpPrecision = 0.9f;
    engine::LayerMask layerMask;  // what blocks the sight ray (the player's body must be in it)
    engine::Handle<engine::ParticleSystem> exclamationParticle;  // played when the rush starts
    // The relay of the dive clip's end event; the rig's own when the data names none.
    engine::Handle<DiveUtils> diveUtils;
    // The relay of the capsule trigger round the body (on the same object): contact with the
    // player or another defender ends the defender's run. The capsule goes off once the defender
    // is down, so a ragdoll kills nobody.
    engine::Handle<OnTriggerEvent> capsuleCollider;

    // ---- state
    bool isDead = false;

    // The fields of the scene data, after the Basketter's.
    static void VisitFields(Opponent& o, engine::FieldVisitor& f);

    // ---- overrides of the Basketter's virtual operations
    void Start() override;
    void StartBasketter() override;
    using Basketter::EnableDollMode;
    void EnableDollMode(bool addCoin) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    void SetModeWaitForPlayer();
    void SetModeRushPlayer();
    void DoActionWaitForPlayer();
    void DoActionRushPlayer();
    // Knocked out where it stands; `addCoin`: the player earns the dodge coin if still alive.
    void Kill(bool addCoin);
    // The end of a dive: the animation's end event, or the body trigger's contact.
    void OnDiveEnd();
    void Player_OnDunkStarted();
    void CapsuleCollider_OnTriggered(engine::Collider& other);
    void Restart();
    void DoStopRunning();

    // Whether a defender at `from` facing `forward` would dive at a player at `to` by distance and
    // angle alone (the sight ray is the other half of the rule).
    bool InDiveReach(glm::vec3 from, glm::vec3 forward, glm::vec3 to) const;
    // The capsule of the body trigger (null without one).
    engine::Collider* BodyTrigger() const;

private:
    engine::Co DodgeCoinAfterDelay();
    void StopListeningToDive();
    void DisableBodyTrigger();

    // The dive's end is heard for the defender's life and acted on while awaitingDiveEnd; the
    // body trigger's subscription is given up when the defender goes down (the final-animation
    // one lasts its life).
    engine::Connection diveEndListener;
    engine::Connection bodyTriggerListener;
    bool awaitingDiveEnd = false;  // from the start of a dive until the defender goes down
};
