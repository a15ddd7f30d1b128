#pragma once
// The basketball character shared by the player and the opponents: the run with its speed ramps,
// steering toward `direction`, the per-frame mode action, the clamp to the level's bounds, the
// four animation layers, carrying the ball, and the switch between the animated body and the
// ragdoll. Its body is the CharacterRig on the same object (the bones' bodies and colliders, the
// body capsule, the character controller, the animator).
//
// The virtual operations are declared in a fixed order (Player and Opponent override them, and
// the dunk, shot, trampoline and dive sequences fill the empty ones); keep new ones after them.
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterRig.h"
#include "game/player/Ball.h"

class Basketter : public engine::Component {
public:
    // Graded outcome of a dunk.
    enum class eEndState { Normal = 0, Perfect = 1, Fail = 2, FullFail = 3 };

    // Told by the dunk and shot sequences, of any character.
    static inline engine::Event<> OnDunkStart;
    static inline engine::Event<> OnShotStart;
    static inline engine::Event<> OnPerfectDunk;
    static inline engine::Event<> OnCompletePerfectDunk;

    // Where the characters read the level's bounds when they start: LevelManager points it at its
    // class-wide LevelBounds. Null (no level built) leaves the court unbounded.
    static inline const engine::Bounds* levelBoundsSource = nullptr;

    // ---- tuning (scene data)
    float maxSpeed = 7.0f;             // world units per second at the end of the ramp-up
    float accelerationTime = 0.25f;    // seconds of the ramp-up, and of the ramp-down from any speed
    float rotationSpeed = 2.0f;        // steering gain: the turn is (angle off course x gain)^(1 - frame time)
    float fallSpeed = 5.0f;            // world units per second pressed down while running, to stay on the floor
    float diveLiftSpeed = 1.0f;        // world units per second the body rises during a dive
    float handPinMass = 5000.0f;       // kg of a pinned hand: heavy enough that the ragdoll cannot drag it
    float dollForce = 250.0f;          // newtons along the forward axis given to each bone as it falls
    std::string basketTag = "Basket";  // tag of the hoop's trigger that starts a dunk
    engine::Handle<engine::GameObject> hoopPos;  // the hoop that dunks and shots aim at
    // The end-of-run sequences, in seconds of game time (data/characters/character_tuning.json
    // says how the clips' events are timed against them).
    float dunkTransitionTime = 1.0f;           // the ground dunk's jump
    float dunkWaitInputTransitionTime = 4.0f;  // divides the time scale while the dunk gauge waits for the tap
    float trampoTransitionTime = 1.4f;         // the trampoline dunk's jump
    float shootTransitionTime = 1.1f;          // a shot ball's flight
    float diveTransitionTime = 0.2f;           // the blend into the dive
    // Time scale over the jump's normalised time 0..1; the characters' data gives the slow motion,
    // without it the jump plays at full speed.
    engine::AnimationCurve slowMotionCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    engine::AnimationCurve slowMotionTrampoCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    engine::AnimationCurve slowMotionShotCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    engine::Handle<engine::ParticleSystem> runParticles;  // dust while running; may be unset
    std::string topLayer = "TopPlayer";
    std::string bottomLayer = "BottomPlayer";
    std::string ballLayer = "BallBounds";
    std::string dunkLayer = "Dunk";

    // ---- the body, from the rig on this object (found when the character wakes)
    engine::Handle<CharacterRig> rig;

    // ---- run-time state
    int TopPlayerLayerIndex = -1;
    int bottomPlayerLayerIndex = -1;
    int ballLayerIndex = -1;
    int dunkLayerIndex = -1;
    float runParticlesStartLifetimeValue = 0.0f;  // the run particles' full-speed lifetime
    std::function<void()> DoAction;               // the mode action, run once per frame; empty: none
    float speed = 0.0f;                           // forward, world units per second
    float angle = 0.0f;                           // turn of this frame, signed degrees
    glm::vec3 direction{0.0f, 0.0f, 1.0f};        // steering direction in world space, set by the owner
    glm::vec3 deplacement{0.0f};                  // this frame's forward displacement
    bool hasBall = false;
    engine::Handle<Ball> ball;  // the ball held, set by TakeBall, emptied by DropBall
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    glm::vec3 currentPosition{0.0f};
    eEndState endState = eEndState::Normal;

    // ---- the dunk in progress (DunkAnimation)
    glm::vec3 startPos{0.0f};      // the arc's start; its y rises by the jump's rise rate per second
    glm::vec3 endPos{0.0f};        // the arc's end under the rim, fixed when the jump begins
    float elapsedTime = 0.0f;      // scaled seconds since the jump began
    bool waitPlayerInput = false;  // the dunk gauge waits for the tap
    float range = 0.0f;            // the gauge value at the stop; 0 until it is taken
    std::string _currentJauge;     // the gauge in use, named in the dunk's design event
    bool firstLoop = false;        // the jump's step in the frame the dunk began: no press is read

    // A dunk has begun for this character; never cleared during its life, so one dunk at most.
    bool onDunk() const { return dunking; }
    void SetOnDunk(bool value) { dunking = value; }

    // The fields of the scene data, shared by the registrations of Basketter, Player and Opponent.
    static void VisitFields(Basketter& b, engine::FieldVisitor& f);

    // ---- virtual operations, in their fixed order
    void Awake() override;
    void Start() override;
    virtual void StartBasketter();
    virtual void StopBasketter();
    virtual void ResetBasketter();
    void Update() override;
    // The run ramps; the caller starts the returned sequence on this character.
    virtual engine::Co StartRunning();
    virtual engine::Co StopRunning();
    virtual void LimitePosToLevelBounds();
    virtual void DoActionDive();
    // The dunk jump and its slow motion: written with the dunk sequence.
    virtual engine::Co DunkAnimation(std::string triggerAnimationName, float transitionTime, float jumpHigh,
                                     engine::AnimationCurve slowCurve, bool dependOnDistance);
    // The dunk moment of the animation (ragdoll on the rim, the level's result): the dunk sequence.
    virtual void OnDunkEnd();
    void OnTriggerEnter(engine::Collider& other) override;
    // Starts the ground dunk: the dunk sequence.
    virtual void StartDunk();
    // The bounce on a trampoline that leads into the trampoline dunk: the trampoline sequence.
    virtual void JumpOnTrampo(glm::vec3 trampoPos);
    // The trampoline dunk: the trampoline sequence.
    virtual void StartTrampoDunk();
    // The shot from a shot circle: the shot sequence.
    virtual void StartShootingAnimation();
    virtual void TakeBall();
    virtual void DropBall();
    virtual void EnableDollMode(bool addCoin);
    virtual void EnableDollMode();
    void OnDestroy() override;

    // ---- modes
    void SetModeVoid();
    void SetModeInGame();
    void DoActionInGame();
    void SetModeDive();
    void MovePlayerForward();
    // The blend into the dive over `diveTransitionTime`: the dunk layer up, the top and bottom
    // layers down. The caller starts it on this character with SetModeDive.
    engine::Co DiveAnimation();

    // ---- animation layers and body
    void SetLayerWeight(int layerIndex, float weight);
    void DisableAllAnimationLayer();
    void ActiveAllAnimationLayer();
    void EnableAnimationMode();
    // Unpins both hands and gives them back to gravity, so the ragdoll falls instead of hanging.
    void ReleaseHands();

    // ---- the end-of-run sequences (each returns a sequence the caller starts on this character)
    engine::Co JumpOnTrampoAnimation(glm::vec3 trampoPos);
    // The shot's slow motion: the shot curve over 0.6 s of game time, written once per physics
    // step (whose length shrinks with the scale it writes), then the time scale back to 1.
    engine::Co StartShotSlowMotion();
    // The ball's flight from the hands to the hoop over `shootTransitionTime`, once per physics
    // step, then the won level, the ball's copy dropped through the net and the dance.
    engine::Co BallToBasketHoop();
    // The shot clip's release: the flight starts, and the character stops listening for it.
    void StartShotingBall();
    // Turns the character about the vertical toward hoopPos, keeping its forward axis' height.
    void FaceHoop();
    // Writes a slow-motion scale through the TimeManager, never below kSlowestTimeScale.
    void SetSlowMotion(float scale);
    // A curve that reaches 0 would stop game time, and with it the jump that would lift it again:
    // the game would stand still for good. The sequences never write a slower scale.
    static constexpr float kSlowestTimeScale = 0.05f;

    // The rig's parts (null when the object has no rig).
    engine::Animator* animator() const;
    engine::CharacterController* charaControl() const;

private:
    void SetRunParticleLifetime(float lifetime);
    // One step of the arc: the start point rises, the position follows the interpolation.
    void StepArc(float frameTime, float jumpHigh, float t);
    // The two medium pulses after a Perfect stop, 0.2 s and 0.4 s of real time after it.
    static engine::Co PerfectPulses();

    bool dunking = false;
    // The dunk moment of this character's dunk: connected while its jump runs, until OnDunkEnd.
    engine::Connection dunkTimeListener;
    // The shot waits for the shot clip's release while it is posed; ended at the release and
    // when the character goes, so a destroyed character is never called.
    engine::Connection shotTimeListener;
};
