#include "game/characters/Opponent.h"

#include <glm/geometric.hpp>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"

using engine::Co;

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kOpponentTag = "Opponent";
// Real seconds between a defender going down and the dodge coin: long enough for a dive that
// ends on the player's body to have killed it first.
constexpr double kDodgeCoinDelay = 0.1;
}  // namespace

void Opponent::VisitFields(Opponent& o, engine::FieldVisitor& f) {
    Basketter::VisitFields(o, f);
    f.Field("detectionRange", o.detectionRange);
    f.Field("jumpRange", o.jumpRange);
    f.Field("jumpPrecision", o.jumpPrecision);
    f.Field("layerMask", o.layerMask);
    f.Field("exclamationParticle", o.exclamationParticle);
    f.Field("diveUtils", o.diveUtils);
    f.Field("capsuleCollider", o.capsuleCollider);
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void Opponent::Start() {
    Basketter::Start();
    DisableAllAnimationLayer();
    // A defender never holds the ball.
    DropBall();
    SetLayerWeight(bottomPlayerLayerIndex, 1.0f);
    if (!diveUtils) diveUtils = engine::MakeHandle(GetComponent<DiveUtils>());
    // Heard from the start and acted on only during a dive: a subscription made as the dive
    // starts would be made in the middle of play.
    if (DiveUtils* relay = diveUtils.Get()) {
        diveEndListener = relay->OnDiveEnd.Connect([this] {
            if (awaitingDiveEnd) OnDiveEnd();
        });
    }
    // From the start on, so a waiting or rushing defender that touches someone goes down too.
    if (OnTriggerEvent* body = capsuleCollider.Get()) {
        bodyTriggerListener = body->OnTriggerEnterEvent.Connect(
            [this](engine::Collider& other) { CapsuleCollider_OnTriggered(other); });
    }
    Listen(Player::OnEndAnimationStarted, &Opponent::Player_OnDunkStarted);
}

void Opponent::StartBasketter() {
    Basketter::StartBasketter();
    SetModeWaitForPlayer();
}

void Opponent::OnDestroy() {
    Basketter::OnDestroy();
    StopListeningToDive();
}

void Opponent::Restart() { StartBasketter(); }

void Opponent::DoStopRunning() { StartCoroutine(StopRunning()); }

// ---- waiting and the rush ----------------------------------------------------------------------------

void Opponent::SetModeWaitForPlayer() {
    // The character controller keeps its state: a defender sent back to waiting moves as before.
    DoAction = [this] { DoActionWaitForPlayer(); };
}

void Opponent::DoActionWaitForPlayer() {
    if (isDead) return;
    const Player* player = Player::Instance();
    if (!player || !player->isAlive) return;
    // At the range itself the rush starts.
    if (glm::distance(player->transform().position(), transform().position()) <= detectionRange) SetModeRushPlayer();
}

void Opponent::SetModeRushPlayer() {
    DoAction = [this] { DoActionRushPlayer(); };
    StartCoroutine(StartRunning());
    DisableAllAnimationLayer();
    SetLayerWeight(bottomPlayerLayerIndex, 1.0f);
    if (engine::ParticleSystem* p = exclamationParticle.Get()) p->Play();
}

bool Opponent::InDiveReach(glm::vec3 from, glm::vec3 forward, glm::vec3 to) const {
    const glm::vec3 toPlayer = to - from;
    if (!(glm::length(toPlayer) < jumpRange)) return false;
    return glm::dot(engine::Math::Normalized(toPlayer), engine::Math::Normalized(forward)) > jumpPrecision;
}

void Opponent::DoActionRushPlayer() {
    const Player* player = Player::Instance();
    if (!player) return;
    const glm::vec3 at = transform().position();
    // Not normalised: its length is the distance the dive rule reads.
    direction = player->transform().position() - at;
    const glm::vec3 toPlayer = direction;
    DoActionInGame();
    if (!InDiveReach(at, transform().forward(), at + toPlayer)) return;
    // Aimed at the middle of the player's body, so a low obstacle or the floor does not hide it.
    const glm::vec3 eye = at + glm::vec3(0.0f, Player::mainColliderSemiHeight, 0.0f);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(world(), eye, toPlayer, hit, jumpRange, layerMask.value)) return;
    if (!hit.collider || !hit.collider->gameObject().CompareTag(kPlayerTag)) return;
    SetModeDive();
    awaitingDiveEnd = true;
    StartCoroutine(DiveAnimation());
}

// ---- going down --------------------------------------------------------------------------------------

void Opponent::OnDiveEnd() {
    isDead = true;
    DisableBodyTrigger();
    EnableDollMode(true);
    SetModeVoid();
    StopListeningToDive();
}

void Opponent::CapsuleCollider_OnTriggered(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag(kOpponentTag) || o.CompareTag(kPlayerTag)) OnDiveEnd();
}

void Opponent::OnTriggerEnter(engine::Collider& other) { Basketter::OnTriggerEnter(other); }

void Opponent::Player_OnDunkStarted() { Kill(true); }

void Opponent::Kill(bool addCoin) {
    if (!addCoin) StopListeningToDive();
    isDead = true;
    // The run ramps and the dive blend would otherwise go on driving a ragdoll's animator.
    StopAllCoroutines();
    EnableDollMode(addCoin);
    SetModeVoid();
    DisableAllAnimationLayer();
    DisableBodyTrigger();
    if (engine::CharacterController* c = charaControl()) c->SetEnabled(false);
}

void Opponent::EnableDollMode(bool addCoin) {
    Basketter::EnableDollMode(addCoin);
    if (addCoin) StartCoroutine(DodgeCoinAfterDelay());
}

Co Opponent::DodgeCoinAfterDelay() {
    // Real time: the dunk's slow motion must not hold the coin back.
    co_await engine::WaitForSecondsRealtime(kDodgeCoinDelay);
    const Player* player = Player::Instance();
    if (player && player->isAlive) LevelManager::AddCoins(1, true);
}

void Opponent::StopListeningToDive() {
    awaitingDiveEnd = false;
    bodyTriggerListener.Disconnect();
}

engine::Collider* Opponent::BodyTrigger() const {
    const OnTriggerEvent* relay = capsuleCollider.Get();
    return relay ? relay->gameObject().GetComponent<engine::Collider>() : nullptr;
}

void Opponent::DisableBodyTrigger() {
    if (engine::Collider* c = BodyTrigger()) c->SetEnabled(false);
}
