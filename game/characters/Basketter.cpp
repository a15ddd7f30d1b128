#include "game/characters/Basketter.h"

#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TimeManager.h"
#include "game/player/DunkUitles.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_UIManager.h"

using engine::Co;

namespace {
constexpr const char* kRunningBool = "isRunning";
constexpr const char* kHasBallBool = "hasBall";
constexpr const char* kDiveSound = "AIAttack";
constexpr const char* kDiveTrigger = "Dive";
constexpr const char* kGroundDunkTrigger = "StartDunk";
constexpr const char* kTrampoDunkTrigger = "TrampoDunk";
constexpr float kTrampoHopTime = 0.4f;  // seconds of the hop onto a trampoline
constexpr const char* kTapDunkSound = "TapDunk";
constexpr const char* kSimpleDunkSound = "SimpleDunk";
// Newtons along the down axis given to every bone at the dunk moment: the body swings down from
// the hands at once instead of floating on the arc's last velocity.
constexpr float kDunkDropForce = 150.0f;
constexpr const char* kShotTrigger = "StartShot";
constexpr const char* kDanceTrigger = "Dance";
// Game seconds of the shot's slow motion; the shot clip's release ("ShotTime", 0.5 s into it)
// falls inside, so the ball leaves the hands while the picture is still slowed.
constexpr float kShotSlowMotionTime = 0.6f;
// The flight's start point rises by this many times the distance to the hoop per second, so the
// ball arcs up over the straight line to the hoop (J x T / 4 above it at mid-flight, as the dunk).
constexpr float kShotRiseFactor = 1.5f;
// Newtons on the ball's copy at the hoop, in world axes: down through the net and a little back
// toward the court, so it drops out under the rim instead of resting on it.
const glm::vec3 kThroughTheNetForce = (glm::vec3(0.0f, -1.0f, 0.0f) + glm::vec3(0.0f, 0.0f, -1.0f) * 0.25f) * 250.0f;
using HapticType = Haptic::HapticManager::HapticTypes;
}  // namespace

void Basketter::VisitFields(Basketter& b, engine::FieldVisitor& f) {
    f.Field("maxSpeed", b.maxSpeed);
    f.Field("accelerationTime", b.accelerationTime);
    f.Field("rotationSpeed", b.rotationSpeed);
    f.Field("fallSpeed", b.fallSpeed);
    f.Field("diveLiftSpeed", b.diveLiftSpeed);
    f.Field("handPinMass", b.handPinMass);
    f.Field("dollForce", b.dollForce);
    f.Field("basketTag", b.basketTag);
    f.Field("hoopPos", b.hoopPos);
    f.Field("dunkTransitionTime", b.dunkTransitionTime);
    f.Field("dunkWaitInputTransitionTime", b.dunkWaitInputTransitionTime);
    f.Field("trampoTransitionTime", b.trampoTransitionTime);
    f.Field("shootTransitionTime", b.shootTransitionTime);
    f.Field("diveTransitionTime", b.diveTransitionTime);
    f.Field("slowMotionCurve", b.slowMotionCurve);
    f.Field("slowMotionTrampoCurve", b.slowMotionTrampoCurve);
    f.Field("slowMotionShotCurve", b.slowMotionShotCurve);
    f.Field("runParticles", b.runParticles);
    f.Field("topLayer", b.topLayer);
    f.Field("bottomLayer", b.bottomLayer);
    f.Field("ballLayer", b.ballLayer);
    f.Field("dunkLayer", b.dunkLayer);
    f.Field("rig", b.rig);
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void Basketter::Awake() {
    if (!rig) rig = engine::MakeHandle(GetComponent<CharacterRig>());
    if (engine::Animator* a = animator()) {
        TopPlayerLayerIndex = a->GetLayerIndex(topLayer);
        bottomPlayerLayerIndex = a->GetLayerIndex(bottomLayer);
        ballLayerIndex = a->GetLayerIndex(ballLayer);
        dunkLayerIndex = a->GetLayerIndex(dunkLayer);
    }
    if (engine::ParticleSystem* p = runParticles.Get()) runParticlesStartLifetimeValue = p->main.startLifetime;
}

void Basketter::Start() {
    Listen(GameManager::OnGameStart, &Basketter::StartBasketter);
    Listen(GameManager::OnGameStop, &Basketter::StopBasketter);
    EnableAnimationMode();
    // Read once: a character keeps the bounds of the level it started in.
    if (levelBoundsSource) {
        const engine::Bounds& b = *levelBoundsSource;
        minX = b.center.x - b.size().x * 0.5f;
        maxX = b.center.x + b.size().x * 0.5f;
        minZ = b.center.z - b.size().z * 0.5f;
        maxZ = b.center.z + b.size().z * 0.5f;
    } else {
        minX = minZ = -std::numeric_limits<float>::infinity();
        maxX = maxZ = std::numeric_limits<float>::infinity();
    }
}

void Basketter::StartBasketter() { direction = transform().forward(); }

void Basketter::StopBasketter() { SetModeVoid(); }

void Basketter::ResetBasketter() {
    // Hands pinned before anything else, so the revived body is held where it stands.
    if (CharacterRig* r = rig.Get()) {
        for (engine::Transform* hand : r->listHand) {
            if (auto* body = hand->gameObject().GetComponent<engine::Rigidbody>()) {
                body->mass = handPinMass;
                body->constraints = engine::RigidbodyConstraints::FreezePosition;
                body->isKinematic = true;
                body->useGravity = false;
            }
        }
    }
    EnableAnimationMode();
    GameManager::OnGameStart.Raise();
    TakeBall();
}

void Basketter::Update() {
    if (DoAction) DoAction();
    LimitePosToLevelBounds();
}

void Basketter::OnDestroy() {
    // The game-start and game-stop subscriptions end with the component (Listen); a dunk moment
    // that comes after this character is gone must not reach it either.
    dunkTimeListener.Disconnect();
    // A shot still waiting for its release: the character's memory outlives this hook until the
    // end of the frame, and the release may come before.
    shotTimeListener.Disconnect();
}

// ---- the run -----------------------------------------------------------------------------------------

Co Basketter::StartRunning() {
    if (engine::Animator* a = animator()) a->SetBool(kRunningBool, true);
    if (engine::ParticleSystem* p = runParticles.Get()) p->Play();
    SetRunParticleLifetime(0.0f);
    float elapsed = 0.0f;
    while (elapsed < accelerationTime) {
        elapsed += world().time().deltaTime();
        const float k = engine::Math::Clamp01(elapsed / accelerationTime);
        speed = maxSpeed * k;
        SetRunParticleLifetime(runParticlesStartLifetimeValue * k);
        co_await engine::NextFrame();
    }
    speed = maxSpeed;
    SetRunParticleLifetime(runParticlesStartLifetimeValue);
    co_await engine::NextFrame();
}

Co Basketter::StopRunning() {
    const float s0 = speed;
    if (engine::Animator* a = animator()) a->SetBool(kRunningBool, false);
    float elapsed = 0.0f;
    // The full ramp time from whatever speed the character had: a half-speed stop is not quicker.
    while (elapsed < accelerationTime) {
        elapsed += world().time().deltaTime();
        const float k = engine::Math::Clamp01(elapsed / accelerationTime);
        speed = s0 * (1.0f - k);
        SetRunParticleLifetime(runParticlesStartLifetimeValue * (1.0f - k));
        co_await engine::NextFrame();
    }
    speed = 0.0f;
    SetRunParticleLifetime(0.0f);
    if (engine::ParticleSystem* p = runParticles.Get()) p->Stop();
    co_await engine::NextFrame();
}

void Basketter::LimitePosToLevelBounds() {
    currentPosition = transform().position();
    if (currentPosition.x > maxX) {
        currentPosition.x = maxX;
    } else if (currentPosition.x < minX) {
        currentPosition.x = minX;
    }
    if (currentPosition.z > maxZ) {
        currentPosition.z = maxZ;
    } else if (currentPosition.z < minZ) {
        currentPosition.z = minZ;
    }
    transform().SetPosition(currentPosition);
}

void Basketter::DoActionDive() {
    transform().SetPosition(transform().position() + engine::Math::Up * diveLiftSpeed * world().time().deltaTime());
    MovePlayerForward();
}

// ---- the sequences that end a run --------------------------------------------------------------------

void Basketter::FaceHoop() {
    const engine::GameObject* hoop = hoopPos.Get();
    if (!hoop) return;
    engine::Transform& t = transform();
    const glm::vec3 p = t.position();
    const glm::vec3 h = hoop->transform().position();
    const glm::vec3 f = t.forward();
    const glm::vec3 toward(h.x - p.x, f.y, h.z - p.z);
    // Standing on the hoop point there is no way to turn; the character keeps its heading.
    if (glm::length(glm::vec3(toward.x, 0.0f, toward.z)) < 1e-6f) return;
    t.SetRotation(engine::Math::FromToRotation(f, toward) * t.rotation());
}

void Basketter::SetSlowMotion(float scale) {
    // The comparison is written so that a NaN from a broken curve also ends on the floor.
    if (!(scale >= kSlowestTimeScale)) scale = kSlowestTimeScale;
    if (TimeManager* time = TimeManager::Instance()) time->ChangeTime(scale);
}

void Basketter::StepArc(float frameTime, float jumpHigh, float t) {
    startPos.y += jumpHigh * frameTime;
    transform().SetPosition(engine::Math::Lerp(startPos, endPos, engine::Math::Clamp01(t)));
}

Co Basketter::DunkAnimation(std::string triggerAnimationName, float transitionTime, float jumpHigh,
                            engine::AnimationCurve slowCurve, bool dependOnDistance) {
    SetOnDunk(true);
    if (engine::ParticleSystem* p = runParticles.Get()) p->Stop();
    Haptic::HapticManager::CallHaptic(HapticType::LightImpact);
    FaceHoop();

    CharacterRig* r = rig.Get();
    engine::Transform& self = transform();
    startPos = self.position();
    const glm::vec3 hoop = hoopPos ? hoopPos->transform().position() : startPos;
    const glm::vec3 body = r && r->mainCollider ? r->mainCollider->bounds().size() : glm::vec3(0.0f);
    // Hands on the rim: the body's origin 0.75 of its height below the hoop point and 4/3 of its
    // depth short of it, on the character's side.
    endPos = hoop - self.up() * (0.25f * body.y * 3.0f) - self.forward() * (body.z * 4.0f / 3.0f);
    // The clip's dunk moment ends the dunk (OnDunkEnd, overridden by the player), whether or not
    // the scripted arc has run out by then.
    dunkTimeListener = DunkUitles::OnDunkTime.Connect([this] { OnDunkEnd(); });

    // The ball leaves the dribble for both hands, in front of the palms, up to the rim.
    if (Ball* b = ball.Get(); b && r) b->HoldInHands(r->listHand, self.forward());

    elapsedTime = 0.0f;
    OnDunkStart.Raise();
    SetLayerWeight(dunkLayerIndex, 1.0f);
    SetLayerWeight(TopPlayerLayerIndex, 0.0f);
    SetLayerWeight(bottomPlayerLayerIndex, 0.0f);
    if (engine::Animator* a = animator()) a->SetTrigger(triggerAnimationName);
    // T of 0 or less would divide by zero; the jump then lands at once.
    const float T = transitionTime > 0.0f ? transitionTime : std::numeric_limits<float>::min();

    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->dunkGameMode) {
        while (elapsedTime < T) {
            const float dt = world().time().deltaTime();
            elapsedTime += dt;
            const float t = elapsedTime / T;
            StepArc(dt, jumpHigh, t);
            SetSlowMotion(slowCurve.Evaluate(t));
            co_await engine::NextFrame();
        }
        if (r && r->mainCollider) r->mainCollider->SetEnabled(false);
        co_return;
    }

    SC_UIManager* ui = SC_UIManager::Instance;
    waitPlayerInput = true;
    range = 0.0f;
    _currentJauge = ui ? ui->EnableDunkGameJauge(glm::length(hoop - self.position()), dependOnDistance) : std::string();
    endState = eEndState::Normal;
    firstLoop = true;
    while (elapsedTime < T) {
        const float dt = world().time().deltaTime();
        elapsedTime += dt;
        float t = elapsedTime / T;
        // The wait for the tap lasts at most until the jump's midpoint.
        if (waitPlayerInput && t > 0.5f) t = 0.5f;
        if (!firstLoop && waitPlayerInput) {
            // A press in the frame the wait runs out counts as the wait running out.
            const bool ranOut = t >= 0.5f;
            // The screen manager takes the stop from a new press, grades it by its gauge and
            // hides the gauge; without one only the wait's end stops it, as a good dunk.
            std::optional<SC_UIManager::DunkStop> stop;
            if (ui) {
                stop = ui->TakeDunkGaugeStop(ranOut);
            } else if (ranOut) {
                stop = SC_UIManager::DunkStop{};
            }
            if (stop) {
                SoundManager::PlaySoundEffect(kTapDunkSound, false, 1.0f);
                waitPlayerInput = false;
                range = stop->value;
                endState = stop->endState;
                if (endState == eEndState::Perfect) {
                    OnPerfectDunk.Raise();
                    if (LevelManager* lm = LevelManager::Instance) lm->EnablePerfectParticle();
                    // On the haptics manager, on real time: the slow motion must not delay the
                    // pulses, nor the dunk's end cut them off.
                    if (Haptic::HapticManager* h = Haptic::HapticManager::Instance) h->StartCoroutine(PerfectPulses());
                }
                Analytics::AnalyticsManager::NewDesignEvent("dunk:" + _currentJauge + ":" +
                                                            std::string(DunkGaugeValue::OutcomeWord(endState)));
                Haptic::HapticManager::CallHaptic(HapticType::MediumImpact);
            }
        }
        StepArc(dt, jumpHigh, t);
        const float c = slowCurve.Evaluate(t);
        if (waitPlayerInput) {
            // A zero divisor is refused by the data check; here it falls to the slowest scale.
            SetSlowMotion(dunkWaitInputTransitionTime > 0.0f ? c / dunkWaitInputTransitionTime : 0.0f);
        } else if (endState == eEndState::Fail || endState == eEndState::FullFail) {
            SetSlowMotion(c);
            // A failed dunk stops its arc short of the rim.
            if (t >= 0.9f) break;
        } else {
            SetSlowMotion(endState == eEndState::Perfect ? c * 1.4f : c * 1.2f);
        }
        firstLoop = false;
        co_await engine::NextFrame();
    }
    _currentJauge.clear();
    if (r && r->mainCollider) r->mainCollider->SetEnabled(false);
}

Co Basketter::PerfectPulses() {
    co_await engine::WaitForSecondsRealtime(0.2);
    Haptic::HapticManager::CallHaptic(HapticType::MediumImpact);
    co_await engine::WaitForSecondsRealtime(0.2);
    Haptic::HapticManager::CallHaptic(HapticType::MediumImpact);
}

void Basketter::OnDunkEnd() {
    const eEndState grade = endState;
    if (grade == eEndState::Perfect) OnCompletePerfectDunk.Raise();
    if (grade == eEndState::Normal || grade == eEndState::Fail)
        SoundManager::PlaySoundEffect(kSimpleDunkSound, false, 1.0f);
    const bool failed = grade == eEndState::Fail || grade == eEndState::FullFail;
    CharacterRig* r = rig.Get();
    if (failed) {
        SetModeVoid();
        DisableAllAnimationLayer();
        ReleaseHands();
    }
    // A full fail neither shakes the camera nor wins.
    if (grade != eEndState::FullFail) {
        if (CameraUtiles* camera = CameraUtiles::Instance) camera->StartDunkScreenShake();
    }
    if (SC_UIManager* ui = SC_UIManager::Instance) ui->EndGame(grade != eEndState::FullFail);
    dunkTimeListener.Disconnect();
    if (TimeManager* time = TimeManager::Instance()) time->ResetTime();
    // The haptics manager reads the vibration switch at every call.
    if (grade != eEndState::FullFail) Haptic::HapticManager::CallHaptic(HapticType::HeavyImpact);
    StopAllCoroutines();
    // A dunk that did not fail hangs from the rim: the palms are pinned where the dunk animation
    // has put them at this moment, before the body goes limp below them.
    if (!failed && r) r->PinHands();
    EnableDollMode();
    if (r) {
        const glm::vec3 pull = -transform().up() * kDunkDropForce;
        for (engine::Rigidbody* body : r->listRigid) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
            body->AddForce(pull);
        }
    }
    DropBall();
}

void Basketter::OnTriggerEnter(engine::Collider& other) {
    if (!hasBall || !other.gameObject().CompareTag(basketTag) || onDunk()) return;
    other.SetEnabled(false);
    engine::Log::Info("Dunking from collider");
    StartDunk();
}

void Basketter::StartDunk() {
    if (onDunk()) return;
    StopBasketter();
    const float distance = hoopPos ? glm::distance(transform().position(), hoopPos->transform().position()) : 0.0f;
    StartCoroutine(DunkAnimation(kGroundDunkTrigger, dunkTransitionTime, 1.5f * distance, slowMotionCurve, true));
}

void Basketter::JumpOnTrampo(glm::vec3 trampoPos) {
    StopBasketter();
    StartCoroutine(JumpOnTrampoAnimation(trampoPos));
}

Co Basketter::JumpOnTrampoAnimation(glm::vec3 trampoPos) {
    // A 0.4 s hop onto the trampoline's top, the start point lifting 5 m/s meanwhile so the hop
    // arcs up instead of sliding.
    const glm::vec3 target = trampoPos + glm::vec3(0.0f, 0.2f, 0.0f);
    glm::vec3 s = transform().position();
    float elapsed = 0.0f;
    while (elapsed < kTrampoHopTime) {
        const float dt = world().time().deltaTime();
        elapsed += dt;
        transform().SetPosition(engine::Math::Lerp(s, target, engine::Math::Clamp01(elapsed / kTrampoHopTime)));
        s += glm::vec3(0.0f, 5.0f, 0.0f) * dt;
        co_await engine::NextFrame();
    }
    StartTrampoDunk();
}

void Basketter::StartTrampoDunk() {
    if (onDunk()) return;
    StopBasketter();
    const float distance = hoopPos ? glm::distance(transform().position(), hoopPos->transform().position()) : 0.0f;
    StartCoroutine(
        DunkAnimation(kTrampoDunkTrigger, trampoTransitionTime, 2.5f * distance, slowMotionTrampoCurve, false));
}

void Basketter::StartShootingAnimation() {
    StopBasketter();
    if (engine::ParticleSystem* p = runParticles.Get()) p->Stop();
    Haptic::HapticManager::CallHaptic(HapticType::LightImpact);
    FaceHoop();
    if (CharacterRig* r = rig.Get(); r && r->mainCollider) r->mainCollider->SetEnabled(false);
    OnShotStart.Raise();
    SetLayerWeight(dunkLayerIndex, 1.0f);
    SetLayerWeight(TopPlayerLayerIndex, 0.0f);
    SetLayerWeight(bottomPlayerLayerIndex, 0.0f);
    if (engine::Animator* a = animator()) a->SetTrigger(kShotTrigger);
    // Held up in both hands for the release, not dribbled.
    if (Ball* b = ball.Get(); b && rig) b->HoldInHands(rig->listHand, transform().forward());
    StartCoroutine(StartShotSlowMotion());
    shotTimeListener = DunkUitles::OnShootTime.Connect([this] { StartShotingBall(); });
}

Co Basketter::StartShotSlowMotion() {
    float elapsed = 0.0f;
    while (elapsed < kShotSlowMotionTime) {
        // Read before the write below: this is the length of the step now running.
        elapsed += world().time().fixedDeltaTime;
        SetSlowMotion(slowMotionShotCurve.Evaluate(elapsed / kShotSlowMotionTime));
        co_await engine::WaitForFixedUpdate();
    }
    if (TimeManager* time = TimeManager::Instance()) time->ResetTime();
}

void Basketter::StartShotingBall() {
    // Once: the release of any later shot clip is not this shot's.
    shotTimeListener.Disconnect();
    StartCoroutine(BallToBasketHoop());
}

Co Basketter::BallToBasketHoop() {
    Ball* held = hasBall ? ball.Get() : nullptr;
    const glm::vec3 from = held ? held->transform().position() : transform().position();
    const glm::vec3 e = hoopPos ? hoopPos->transform().position() : from;
    if (!held) engine::Log::Error("The shot has no ball to throw: the level is won without its flight");
    if (engine::Animator* a = animator()) a->updateMode = engine::Animator::UpdateMode::AnimatePhysics;
    if (held) {
        // Out of the hands: the dribble, or the hands holding it, would pull the ball back to them
        // at every frame.
        if (engine::Animator* dribble = held->animator.Get()) dribble->SetEnabled(false);
        held->LetGoOfHands();
        glm::vec3 s = from;
        const float rise = kShotRiseFactor * glm::distance(s, e);
        // A flight of no time (or less) never enters the loop, so nothing is divided by it: the
        // ball lands at the hoop at once, in the release itself.
        const float T = shootTransitionTime;
        float elapsed = 0.0f;
        while (elapsed < T) {
            const float step = world().time().fixedDeltaTime;
            elapsed += step;
            s.y += rise * step;
            Ball* flying = ball.Get();
            if (!flying) break;  // gone with its object: the shot still ends, and wins
            flying->transform().SetPosition(engine::Math::Lerp(s, e, engine::Math::Clamp01(elapsed / T)));
            co_await engine::WaitForFixedUpdate();
        }
    }
    engine::Handle<Ball> thrown = ball;
    DropBall();
    if (TimeManager* time = TimeManager::Instance()) time->ResetTime();
    if (SC_UIManager* ui = SC_UIManager::Instance) ui->EndGame(true);
    if (Ball* original = thrown.Get()) {
        // A fresh ball at the hoop, at rest, replaces the one that flew: the copy takes
        // Ball::Instance as it wakes, so the original leaves it alone when it goes at the frame's end.
        Ball* landed = original;
        if (GameScenes* scenes = GameScenes::Of(world())) {
            engine::GameObject& copy = scenes->builder().Instantiate(original->gameObject(),
                                                                     original->transform().parent());
            world().Destroy(original->gameObject());
            landed = copy.GetComponent<Ball>();
        }
        if (landed) {
            landed->transform().SetPosition(e);
            if (engine::Rigidbody* body = landed->rigid.Get()) body->AddForce(kThroughTheNetForce);
        }
    }
    if (engine::Animator* a = animator()) a->SetTrigger(kDanceTrigger);
    Haptic::HapticManager::CallHaptic(HapticType::HeavyImpact);
    StopAllCoroutines();
}

// ---- the ball ----------------------------------------------------------------------------------------

void Basketter::TakeBall() {
    hasBall = true;
    ball = engine::MakeHandle(Ball::Instance());
    if (engine::Animator* a = animator()) a->SetBool(kHasBallBool, true);
    if (Ball* b = ball.Get()) b->GetByPlayer(transform());
}

void Basketter::DropBall() {
    hasBall = false;
    if (engine::Animator* a = animator()) a->SetBool(kHasBallBool, false);
    if (Ball* b = ball.Get()) b->SetFree();
    ball = {};
}

// ---- the body ----------------------------------------------------------------------------------------

void Basketter::EnableDollMode(bool) { EnableDollMode(); }

void Basketter::EnableDollMode() {
    if (CharacterRig* r = rig.Get()) {
        // The rig leaves the hands' constraints alone, so pinned hands keep the ragdoll hanging.
        r->SetRagdoll(true);
        const glm::vec3 push = transform().forward() * dollForce;
        for (engine::Rigidbody* body : r->listRigid) body->AddForce(push);
    }
    if (engine::ParticleSystem* p = runParticles.Get()) p->Stop();
}

void Basketter::ReleaseHands() {
    CharacterRig* r = rig.Get();
    if (!r) return;
    // The pins first: a hand still pinned would keep the falling body hanging in the air.
    r->ReleaseHands();
    for (auto it = r->listHand.rbegin(); it != r->listHand.rend(); ++it) {
        auto* body = (*it)->gameObject().GetComponent<engine::Rigidbody>();
        if (!body) continue;
        body->mass = 1.0f;
        body->constraints = engine::RigidbodyConstraints::None;
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->isKinematic = false;
        body->useGravity = true;
    }
}

void Basketter::EnableAnimationMode() {
    if (CharacterRig* r = rig.Get()) r->SetRagdoll(false);
}

// ---- modes -------------------------------------------------------------------------------------------

void Basketter::SetModeVoid() {
    DoAction = nullptr;
    if (engine::CharacterController* c = charaControl()) c->SetEnabled(false);
}

void Basketter::SetModeInGame() {
    DoAction = [this] { DoActionInGame(); };
    if (engine::CharacterController* c = charaControl()) c->SetEnabled(true);
}

void Basketter::SetModeDive() {
    DoAction = [this] { DoActionDive(); };
    if (engine::ParticleSystem* p = runParticles.Get()) p->Stop();
    SoundManager::PlaySoundEffect(kDiveSound, true, 1.0f);
}

Co Basketter::DiveAnimation() {
    if (engine::Animator* a = animator()) a->SetTrigger(kDiveTrigger);
    float elapsed = 0.0f;
    while (elapsed < diveTransitionTime) {
        elapsed += world().time().deltaTime();
        // Past the end on the last frame: the weights are clamped, then set exactly below.
        const float w = engine::Math::Clamp01(elapsed / diveTransitionTime);
        SetLayerWeight(dunkLayerIndex, w);
        SetLayerWeight(TopPlayerLayerIndex, 1.0f - w);
        SetLayerWeight(bottomPlayerLayerIndex, 1.0f - w);
        co_await engine::NextFrame();
    }
    SetLayerWeight(dunkLayerIndex, 1.0f);
}

void Basketter::DoActionInGame() {
    const float dt = world().time().deltaTime();
    engine::Transform& t = transform();
    const float off = engine::Math::Angle(engine::Math::Normalized(t.forward()), engine::Math::Normalized(direction));
    // A power, not a product: small errors are corrected more than in proportion, and a longer
    // frame turns less than a shorter one would per degree off course.
    // No error, no turn (and no 0 to a power that a frame of a second or more would make <= 0).
    angle = off > 0.0f ? std::pow(off * rotationSpeed, 1.0f - dt) : 0.0f;
    if (glm::dot(t.right(), direction) < 0.0f) angle = -angle;
    t.SetRotation(engine::Math::AngleAxis(angle, t.up()) * t.rotation());
    MovePlayerForward();
    if (engine::CharacterController* c = charaControl()) c->Move(-engine::Math::Up * fallSpeed * dt);
}

void Basketter::MovePlayerForward() {
    deplacement = transform().forward() * speed * world().time().deltaTime();
    if (deplacement == glm::vec3(0.0f)) return;
    if (engine::CharacterController* c = charaControl()) c->Move(deplacement);
}

// ---- animation layers --------------------------------------------------------------------------------

void Basketter::SetLayerWeight(int layerIndex, float weight) {
    if (engine::Animator* a = animator()) a->SetLayerWeight(layerIndex, weight);
}

void Basketter::DisableAllAnimationLayer() {
    engine::Animator* a = animator();
    if (!a) return;
    for (int i = a->layerCount() - 1; i >= 0; --i) a->SetLayerWeight(i, 0.0f);
}

void Basketter::ActiveAllAnimationLayer() {
    engine::Animator* a = animator();
    if (!a) return;
    for (int i = 0; i < a->layerCount(); ++i) a->SetLayerWeight(i, 1.0f);
}

engine::Animator* Basketter::animator() const {
    CharacterRig* r = rig.Get();
    return r ? r->animator : nullptr;
}

engine::CharacterController* Basketter::charaControl() const {
    CharacterRig* r = rig.Get();
    return r ? r->charaControl : nullptr;
}

void Basketter::SetRunParticleLifetime(float lifetime) {
    if (engine::ParticleSystem* p = runParticles.Get()) p->main.startLifetime = lifetime;
}
