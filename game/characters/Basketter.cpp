#include "game/characters/Basketter.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/services/SoundManager.h"

using engine::Co;

namespace {
constexpr const char* kRunningBool = "isRunning";
constexpr const char* kHasBallBool = "hasBall";
constexpr const char* kDiveSound = "AIAttack";
constexpr const char* kDiveTrigger = "Dive";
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
    // The game-start and game-stop subscriptions end with the component (Listen); so will the
    // dunk-moment subscription the dunk sequence makes.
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

Co Basketter::DunkAnimation(std::string, float, float, engine::AnimationCurve, bool) { co_return; }

void Basketter::OnDunkEnd() {}

void Basketter::OnTriggerEnter(engine::Collider& other) {
    if (!hasBall || !other.gameObject().CompareTag(basketTag) || onDunk()) return;
    other.SetEnabled(false);
    engine::Log::Info("Dunking from collider");
    StartDunk();
}

void Basketter::StartDunk() {}

void Basketter::JumpOnTrampo(glm::vec3) {}

void Basketter::StartTrampoDunk() {}

void Basketter::StartShootingAnimation() {}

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
