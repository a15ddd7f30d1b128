#include "game/player/Player.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Opponent.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/player/Controller.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenReviveOrSkip.h"

using engine::Co;
using Mode = SC_AbTestingManager::testing_modes;

namespace {
constexpr const char* kRunningBool = "isRunning";
constexpr const char* kEmissionColor = "_EmissionColor";
constexpr const char* kOpponentTag = "Opponent";
constexpr const char* kShotTag = "Shot";
constexpr const char* kTrampolineTag = "Trampoline";
constexpr const char* kDeathSound = "Death";
constexpr const char* kFlipState = "Running Forward Flip";
constexpr const char* kIdleState = "Idle";
// Real seconds between a death and its revive offer: the fall is seen before the game freezes.
constexpr double kReviveOfferDelay = 1.0;
// Two anchors closer than this are the same point: no zero-length steering.
constexpr float kSamePoint = 0.00001f;
// The front flip: world units per second forward and upward at take-off, the gravity it falls
// with (units per second squared, stronger than the world's for a snappy arc), and its length.
constexpr float kFlipForwardSpeed = 6.0f;
constexpr float kFlipUpSpeed = 13.0f;
constexpr float kFlipGravity = 20.0f;
constexpr double kFlipDuration = 0.8;
constexpr float kFlipFadeOut = 0.1f;

bool IsDodge() { return SC_AbTestingManager::testing_value == Mode::dodge; }

bool IsDunkOnly() {
    const Mode m = SC_AbTestingManager::testing_value;
    return m == Mode::fulldunk || m == Mode::fulldunkwithoutcrosspromo || m == Mode::fulldunkhard;
}

// No screen manager, no prompt.
bool PressStartDisplayed() {
    const SC_UIManager* ui = SC_UIManager::Instance;
    return ui && ui->IsPressStartDisplayed();
}

// Whether the touch the controller tracks (or last tracked) was taken by a widget.
bool TouchTaken() {
    const Controller* c = Controller::Instance();
    return c && c->isTouchTaken();
}
// The level's step on the top HUD completes as the final animation begins.
void CompleteHudStep() {
    if (SC_UIManager* ui = SC_UIManager::Instance)
        if (SC_HudHighScreen* hud = ui->sc_hudHighScreen.Get()) hud->SetCompleteCurrentStep();
}

}  // namespace

void Player::VisitFields(Player& p, engine::FieldVisitor& f) {
    Basketter::VisitFields(p, f);
    f.Field("arrowUnder", p.arrowUnder);
    f.Field("circleUnder", p.circleUnder);
    f.Field("perfectBallParticles", p.perfectBallParticles);
    f.Field("ballMaterial", p.ballMaterial);
    f.Field("ballLineMaterial", p.ballLineMaterial);
    f.Colour("ballBaseColorEmission", p.ballBaseColorEmission);
    f.Field("maxTimeDoubleClick", p.maxTimeDoubleClick);
}

bool Player::IsFlipSwipe(float duration, float length) {
    // A touch of exactly 0.5 s never flips.
    return (duration < 0.25f && length >= 0.1f) || (duration < 0.5f && length >= 0.2f) ||
           (duration > 0.5f && length >= 0.25f);
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void Player::Awake() {
    Basketter::Awake();
    SetLayerWeight(bottomPlayerLayerIndex, 1.0f);
    _instance = this;
    if (ballMaterial) ballMaterial->SetColor(kEmissionColor, ballBaseColorEmission);
    if (ballLineMaterial) ballLineMaterial->SetColor(kEmissionColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void Player::Start() {
    Basketter::Start();
    TakeBall();
    if (CharacterRig* r = rig.Get(); r && r->mainCollider) {
        mainColliderSemiHeight = r->mainCollider->bounds().size().y * 0.5f;
    }
    // Listen ends both with the component.
    Listen(Basketter::OnPerfectDunk, &Player::DoPerfectBall);
    Listen(Basketter::OnCompletePerfectDunk, &Player::DoCompletePerfectBall);
}

void Player::Update() {
    Basketter::Update();
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input && input->GetKeyDown(engine::Key::Space)) {
        // The tester's revive closes an open offer first, or the game would stay frozen behind it.
        if (ScreenReviveOrSkip* offer = ScreenReviveOrSkip::Instance; offer && offer->isOffering())
            offer->ResetStateEnd(false);
        ResetBasketter();
    }
}

void Player::OnDestroy() {
    Basketter::OnDestroy();
    RemoveControllers();
    if (_instance == this) _instance = nullptr;
}

void Player::StartBasketter() {
    Basketter::StartBasketter();
    isAlive = true;
    AddControllers();
    SetLayerWeight(bottomPlayerLayerIndex, 1.0f);
}

void Player::StopBasketter() {
    Basketter::StopBasketter();
    RemoveControllers();
}

void Player::AddControllers() {
    // Once only: a revive by the space key raises the level start while the handlers are still
    // subscribed, and a handler heard twice would act twice on every touch.
    if (subscribed) return;
    subscribed = true;
    Controller::onTouchEnter.Subscribe([this](glm::vec3 v) { Controller_OnTouchEnter(v); }, this);
    Controller::onTouchRelease.Subscribe([this](glm::vec3 v) { Controller_OnTouchRelease(v); }, this);
    Controller::onTouchDrag.Subscribe([this](glm::vec3 v) { Controller_OnTouchDrag(v); }, this);
    Controller::OnStartPosChanged.Subscribe([this](glm::vec3 v) { Controller_OnStartPosChanged(v); }, this);
}

void Player::RemoveControllers() {
    if (!subscribed) return;
    subscribed = false;
    Controller::onTouchEnter.UnsubscribeOwner(this);
    Controller::onTouchRelease.UnsubscribeOwner(this);
    Controller::onTouchDrag.UnsubscribeOwner(this);
    Controller::OnStartPosChanged.UnsubscribeOwner(this);
}

void Player::DoPerfectBall() {
    if (engine::ParticleSystem* p = perfectBallParticles.Get()) p->Play();
}

void Player::DoCompletePerfectBall() {
    if (engine::ParticleSystem* p = perfectBallParticles.Get()) p->Stop();
}

// ---- touches -----------------------------------------------------------------------------------------

void Player::Controller_OnTouchEnter(glm::vec3 mousePos) {
    if (IsDodge() && _is_jumping) return;
    startMousePos = mousePos;
    StopAllCoroutines();
    SetModeInGame();
    const float now = static_cast<float>(world().time().time);
    if (IsDunkOnly() && lastClickTime != 0.0f && now - lastClickTime < maxTimeDoubleClick && hasBall && !onDunk()) {
        engine::Log::Info("Dunking from double tap");
        Analytics::AnalyticsManager::NewDesignEvent("dunk:doubleClick");
        StartDunk();
    }
    // The tap that dismisses the prompt never counts as the first of a double tap.
    if (!PressStartDisplayed()) lastClickTime = now;
}

void Player::Controller_OnTouchDrag(glm::vec3 mousePos) {
    if (IsDodge() && _is_jumping) return;
    // A finger a widget took works the interface, not the character.
    if (TouchTaken()) return;
    if (glm::distance(mousePos, startMousePos) < kSamePoint) return;
    if (engine::Animator* a = animator(); a && !a->GetBool(kRunningBool)) StartCoroutine(StartRunning());
    const glm::vec3 v = glm::normalize(mousePos - startMousePos);
    // Screen right is world +x, screen up is world +z.
    direction = glm::vec3(v.x, 0.0f, v.y);
    PointArrow(direction);
}

void Player::Controller_OnStartPosChanged(glm::vec3 newStartPos) { startMousePos = newStartPos; }

void Player::Controller_OnTouchRelease(glm::vec3 _dir) {
    if (IsDodge() && _is_jumping) return;
    StopAllCoroutines();
    if (IsDodge() && !PressStartDisplayed()) {
        const float duration = static_cast<float>(world().time().timeSinceLevelLoad()) - Controller::startMouseTime;
        if (IsFlipSwipe(duration, glm::length(_dir))) {
            StartCoroutine(FrontFlipCoroutine(glm::normalize(_dir)));
            return;
        }
    }
    StartCoroutine(StopRunning());
}

void Player::PointArrow(glm::vec3 worldDirection) {
    engine::GameObject* marker = arrowUnder.Get();
    if (!marker || glm::length(worldDirection) < kSamePoint) return;
    engine::Transform& arrow = marker->transform();
    const float heading = engine::Math::EulerAngles(engine::Math::LookRotation(worldDirection, arrow.up())).y;
    // The marker's model stands along its own +y: tipped by -90 about x it lies flat, and turned
    // half a turn more its +y points along the heading.
    arrow.SetEulerAngles({-90.0f, heading + 180.0f, 0.0f});
}

// ---- the front flip ----------------------------------------------------------------------------------

Co Player::FrontFlipCoroutine(glm::vec3 _direction) {
    _is_jumping = true;
    engine::Animator* a = animator();
    if (a) a->SetBool(kRunningBool, false);
    speed = 0.0f;
    if (engine::ParticleSystem* p = runParticles.Get()) {
        p->main.startLifetime = 0.0f;
        p->Stop();
    }
    direction = glm::vec3(_direction.x, 0.0f, _direction.y);
    engine::Transform& t = transform();
    float turn = engine::Math::Angle(t.forward(), direction);
    if (glm::dot(t.right(), direction) < 0.0f) turn = -turn;
    t.SetRotation(engine::Math::AngleAxis(turn, t.up()) * t.rotation());
    PointArrow(direction);

    if (a) {
        a->applyRootMotion = false;
        SetLayerWeight(dunkLayerIndex, 1.0f);
        SetLayerWeight(TopPlayerLayerIndex, 0.0f);
        SetLayerWeight(bottomPlayerLayerIndex, 0.0f);
        a->Play(kFlipState, dunkLayerIndex);
    }
    const glm::vec3 forward = engine::Math::Normalized(t.forward());
    glm::vec3 velocity(forward.x * kFlipForwardSpeed, kFlipUpSpeed, forward.z * kFlipForwardSpeed);
    const double start = world().time().timeSinceLevelLoad();
    while (world().time().timeSinceLevelLoad() - start < kFlipDuration) {
        const float dt = world().time().deltaTime();
        velocity.y -= kFlipGravity * dt;
        if (engine::CharacterController* c = charaControl()) c->Move(velocity * dt);
        co_await engine::NextFrame();
    }
    if (a) {
        a->CrossFade(kIdleState, kFlipFadeOut, dunkLayerIndex);
        a->applyRootMotion = true;
    }
    SetLayerWeight(dunkLayerIndex, 0.0f);
    SetLayerWeight(TopPlayerLayerIndex, 1.0f);
    SetLayerWeight(bottomPlayerLayerIndex, 1.0f);
    _is_jumping = false;
}

void Player::CancelFrontFlip() {
    StopAllCoroutines();
    if (engine::Animator* a = animator()) {
        a->Play(kIdleState, dunkLayerIndex);
        a->applyRootMotion = true;
    }
    SetLayerWeight(dunkLayerIndex, 0.0f);
    SetLayerWeight(TopPlayerLayerIndex, 1.0f);
    SetLayerWeight(bottomPlayerLayerIndex, 1.0f);
    _is_jumping = false;
}

// ---- final animations --------------------------------------------------------------------------------

void Player::StartDunk() {
    if (_is_jumping) {
        engine::Log::Info("Was Jumping");
        CancelFrontFlip();
    }
    Basketter::StartDunk();
    isAlive = false;
    CompleteHudStep();
    OnEndAnimationStarted.Raise();
    ShowMarkers(false);
    StopBasketter();
}

void Player::StartTrampoDunk() {
    if (_is_jumping) {
        engine::Log::Info("Was Jumping");
        CancelFrontFlip();
    }
    Basketter::StartTrampoDunk();
    isAlive = false;
    CompleteHudStep();
    OnEndAnimationStarted.Raise();
    OnTrampoDunkStart.Raise();
    ShowMarkers(false);
    StopBasketter();
}

void Player::StartShootingAnimation() {
    if (_is_jumping) {
        engine::Log::Info("Was Jumping");
        CancelFrontFlip();
    }
    Basketter::StartShootingAnimation();
    isAlive = false;
    CompleteHudStep();
    OnEndAnimationStarted.Raise();
    ShowMarkers(false);
    StopBasketter();
}

// ---- contacts ----------------------------------------------------------------------------------------

void Player::OnTriggerEnter(engine::Collider& other) {
    Basketter::OnTriggerEnter(other);
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag(kOpponentTag)) {
        OnCollisionWithOpponent(other);
    } else if (o.CompareTag(kShotTag)) {
        StartShootingAnimation();
        const glm::vec3 circle = o.transform().position();
        const glm::vec3 at = transform().position();
        transform().SetPosition({circle.x, at.y, circle.z});
    } else if (o.CompareTag(kTrampolineTag)) {
        JumpOnTrampo(o.transform().position());
    }
}

template <class F>
void Player::EachOpponent(F&& call) {
    for (Basketter* b : world().FindObjectsOfType<Basketter>()) {
        if (b != this) call(*b);
    }
}

bool Player::IsReviveAllowed(bool alreadyRevived, int gameOversInARow) {
    return !alreadyRevived && gameOversInARow >= AdManager::nbr_of_GameOver_before_revive;
}

void Player::OnCollisionWithOpponent(engine::Collider&) {
    // One death per life: a defender touching the fallen body (or one the dunk knocked out) must
    // not end the level twice or open a second offer.
    if (!isAlive) return;
    isAlive = false;
    SetModeVoid();
    RemoveControllers();
    EnableDollMode();
    Haptic::HapticManager::CallHaptic(Haptic::HapticManager::HapticTypes::MediumImpact);
    DropBall();
    SoundManager::PlaySoundEffect(kDeathSound, false, 1.0f);
    ReleaseHands();
    EachOpponent([](Basketter& b) { b.StartCoroutine(b.StopRunning()); });
    // Without a revive screen in the scene no offer can show: the level ends as if refused.
    if (IsReviveAllowed(isRevive, SC_EndScreen::countGameOvers) && ScreenReviveOrSkip::Instance) {
        StartCoroutine(OfferRevive());
    } else if (SC_UIManager* ui = SC_UIManager::Instance) {
        ui->EndGame(false);
    }
}

Co Player::OfferRevive() {
    co_await engine::WaitForSecondsRealtime(kReviveOfferDelay);
    // Revived meanwhile (the space key): nothing to offer.
    if (isAlive) co_return;
    if (ScreenReviveOrSkip* offer = ScreenReviveOrSkip::Instance) {
        offer->InitButton_Revive();
    } else if (SC_UIManager* ui = SC_UIManager::Instance) {
        ui->EndGame(false);
    }
}

// ---- revive and ragdoll ------------------------------------------------------------------------------

void Player::ResetBasketter() {
    Basketter::ResetBasketter();
    isAlive = true;
    isRevive = true;
    ShowMarkers(true);
    // The level start the base raised has sent every defender back to waiting; those already
    // within reach of the revived player go down at once (no dodge coin), so it is not killed
    // again where it stands.
    const glm::vec3 at = transform().position();
    EachOpponent([at](Basketter& b) {
        auto* o = dynamic_cast<Opponent*>(&b);
        if (!o) return;
        if (glm::distance(o->transform().position(), at) <= o->detectionRange) {
            o->Kill(false);
        } else {
            o->StartBasketter();
        }
    });
}

void Player::EnableDollMode() {
    Basketter::EnableDollMode();
    ShowMarkers(false);
}

void Player::ShowMarkers(bool shown) {
    if (engine::GameObject* o = arrowUnder.Get()) o->SetActive(shown);
    if (engine::GameObject* o = circleUnder.Get()) o->SetActive(shown);
}
