#pragma once
// The character the player steers: a Basketter that, while a level runs, turns the touch
// controller's events into its steering direction and into the start and stop of its run, dunks
// on a double tap in the dunk-only variants, flips forward on a swipe in `dodge`, dies as a
// ragdoll when it touches an opponent (revivable once per level), and reacts to the shot circles'
// and trampolines' triggers. It is part of the level template: one per built level.
//
// Choices of this game:
// - A touch a widget took at its press (Controller::isTouchTaken) neither steers nor starts the
//   run: its moves are ignored. Its start and its release still count (the release stops a run
//   the finger may have begun before, and a release has no steering to refuse).
// - A cancelled touch arrives as a release with a zero swipe: it stops the run and never flips.
// - Without a screen manager there is no press-start prompt: every tap counts and swipes flip.
// - A death counts only while the player is alive: a touch on the fallen body, or during the
//   final animation, changes nothing.
// - With no revive screen in the scene a death that could be revived ends the level at once.
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/Basketter.h"

class Player : public Basketter {
public:
    // The player's final animation (dunk, trampoline dunk or shot) has started.
    static inline engine::Event<> OnEndAnimationStarted;
    // The player's trampoline dunk has started (raised right after OnEndAnimationStarted).
    static inline engine::Event<> OnTrampoDunkStart;
    // Half the height of the body collider's world box, set at start; the opponents aim at it.
    static inline float mainColliderSemiHeight = 0.0f;

    static Player* Instance() { return _instance; }

    // ---- scene data
    // The markers, objects of the player's template (the player's transform reaches them).
    engine::Handle<engine::GameObject> arrowUnder;   // points along the steering direction
    engine::Handle<engine::GameObject> circleUnder;  // ring under the character
    engine::Handle<engine::ParticleSystem> perfectBallParticles;
    std::shared_ptr<engine::Material> ballMaterial;
    std::shared_ptr<engine::Material> ballLineMaterial;
    glm::vec4 ballBaseColorEmission{0.0f, 0.0f, 0.0f, 1.0f};
    float maxTimeDoubleClick = 0.5f;  // seconds between two touch starts that make a double tap

    // ---- state
    bool isAlive = false;
    bool isRevive = false;
    glm::vec3 startMousePos{0.0f};  // normalised screen units, z 0
    float lastClickTime = 0.0f;     // game seconds of the last counted touch start; 0: none yet
    bool _is_jumping = false;       // a front flip is in progress

    // The fields of the scene data, after the Basketter's.
    static void VisitFields(Player& p, engine::FieldVisitor& f);

    // ---- overrides of the Basketter's virtual operations
    void Awake() override;
    void Start() override;
    void StartBasketter() override;
    void StopBasketter() override;
    void ResetBasketter() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void StartDunk() override;
    void StartTrampoDunk() override;
    void StartShootingAnimation() override;
    using Basketter::EnableDollMode;
    void EnableDollMode() override;
    void OnDestroy() override;
    // Death: after the Basketter's operations. It ends the level lost at once, or opens the revive
    // offer kReviveOfferDelay real seconds later when IsReviveAllowed.
    virtual void OnCollisionWithOpponent(engine::Collider& other);
    // A revive is offered once per level, from AdManager::nbr_of_GameOver_before_revive lost
    // levels in a row on.
    static bool IsReviveAllowed(bool alreadyRevived, int gameOversInARow);
    engine::Co OfferRevive();

    // The player hears the controller's four events only between these two calls.
    void AddControllers();
    void RemoveControllers();

    void Controller_OnTouchEnter(glm::vec3 mousePos);
    void Controller_OnTouchDrag(glm::vec3 mousePos);
    void Controller_OnStartPosChanged(glm::vec3 newStartPos);
    void Controller_OnTouchRelease(glm::vec3 _dir);

    void DoPerfectBall();
    void DoCompletePerfectBall();

    engine::Co FrontFlipCoroutine(glm::vec3 _direction);
    void CancelFrontFlip();

    // Whether a release after a touch of `duration` game seconds with a swipe of `length`
    // flips in `dodge`.
    static bool IsFlipSwipe(float duration, float length);

private:
    // Points arrowUnder along the world direction (x, 0, z).
    void PointArrow(glm::vec3 worldDirection);
    void ShowMarkers(bool shown);
    // The opponents are the other characters of the level.
    template <class F>
    void EachOpponent(F&& call);
    bool subscribed = false;

    static inline Player* _instance = nullptr;
};
