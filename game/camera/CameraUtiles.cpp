#include "game/camera/CameraUtiles.h"

#include <algorithm>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "game/characters/Basketter.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TimeManager.h"
#include "game/player/Ball.h"
#include "game/player/DunkUitles.h"
#include "game/player/Player.h"

namespace {

// A flight curve that reaches 0 would stop the physics steps, and the flight advances only on
// physics steps: the game would stand still for good. The flight never writes a slower scale.
constexpr float kSlowestFlightTimeScale = 0.05f;

void SetCameraEnabled(const engine::Handle<engine::Camera>& camera, bool enabled) {
    if (engine::Camera* c = camera.Get()) c->SetEnabled(enabled);
}

// A level object the dunk or shot modes need; a level without it is named once in the log and
// that mode then has nothing to track.
engine::GameObject* LevelObject(const engine::World& world, std::string_view name, std::string_view mode) {
    engine::GameObject* found = world.Find(name);
    if (!found)
        engine::Log::Error("The level has no active object named \"", name, "\": the ", mode,
                           " camera has nothing to look at");
    return found;
}

}  // namespace

void CameraUtiles::VisitFields(CameraUtiles& c, engine::FieldVisitor& f) {
    f.Field("offset", c.offset);
    f.Field("maxDistance", c.maxDistance);
    f.Field("targetForwardPower", c.targetForwardPower);
    f.Field("shotFieldOfViewRatioOverTime", c.shotFieldOfViewRatioOverTime);
    f.Field("mainCamera", c.mainCamera);
    f.Field("shopCamera", c.shopCamera);
}

void CameraUtiles::Awake() {
    Instance = this;
    if (engine::Camera* main = mainCamera.Get()) mainCameraObject = engine::MakeHandle(main->gameObject());
    // Kept for the rig's whole life: the level is rebuilt under it many times.
    Listen(GameManager::OnGameStart, &CameraUtiles::StartCamera);
    Listen(GameManager::OnGameStop, &CameraUtiles::StopCamera);
    Listen(LevelManager::OnLevelCreated, &CameraUtiles::ResetCamera);
    Listen(Basketter::OnDunkStart, &CameraUtiles::SetModeDunkCamera);
    Listen(Basketter::OnShotStart, &CameraUtiles::SetModeShootCamera);
    Listen(DunkUitles::OnShootTime, &CameraUtiles::StartShotCoroutine);
}

void CameraUtiles::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraUtiles::LateUpdate() {
    if (DoAction) DoAction();
}

engine::Transform* CameraUtiles::Target() const {
    engine::GameObject* target = _target.Get();
    return target ? &target->transform() : nullptr;
}

glm::vec3 CameraUtiles::Goal(const engine::Transform& target) const {
    return target.position() + target.forward() * targetForwardPower + offset;
}

void CameraUtiles::SetTarget(engine::Transform* target) {
    _target = target ? engine::MakeHandle(target->gameObject()) : engine::Handle<engine::GameObject>{};
    engine::GameObject* camera = mainCameraObject.Get();
    if (!target || !camera) return;
    const glm::vec3 goal = Goal(*target);
    camera->transform().SetPosition({goal.x, goal.y, target->position().z + offset.z});
}

// ---- modes ---------------------------------------------------------------------------------------

void CameraUtiles::StartCamera() { SetModeInGame(); }

void CameraUtiles::StopCamera() { DoAction = nullptr; }

void CameraUtiles::SetModeVoid() { DoAction = nullptr; }

void CameraUtiles::SetModeInGame() {
    DoAction = [this] { DoActionInGame(); };
}

void CameraUtiles::DoActionInGame() {
    const engine::Transform* target = Target();
    engine::GameObject* camera = mainCameraObject.Get();
    if (!target || !camera) return;
    focusedPosition = Goal(*target);
    // Only x is kept inside the level: the camera still rises and falls with a jump.
    if (focusedPosition.x > maxX) focusedPosition.x = maxX;
    else if (focusedPosition.x < minX) focusedPosition.x = minX;
    const glm::vec3 position = camera->transform().position();
    const float d = glm::distance(position, focusedPosition);
    currentToTargetDistance = d;
    // The step d * (d / maxDistance) covers the fraction d / maxDistance of the gap: a camera far
    // behind catches up at once, a close one eases in. No lag distance means no lag.
    const float step = maxDistance > 0.0f ? d * (d / maxDistance) : d;
    mainPos = engine::Math::MoveTowards(position, focusedPosition, step);
    // Along the court the camera keeps exactly to the target, without look-ahead or lag, so the
    // player never drifts up or down the picture while running.
    mainPos.z = target->position().z + offset.z;
    camera->transform().SetPosition(mainPos);
}

void CameraUtiles::ResetCamera() {
    SetCameraEnabled(startDunkCamera, false);
    SetCameraEnabled(shotCamera, false);
    SetCameraEnabled(shopCamera, false);
    SetCameraEnabled(mainCamera, true);
    const engine::Bounds& bounds = LevelManager::LevelBounds;
    minX = bounds.center.x - bounds.size().x * 0.5f;
    maxX = bounds.center.x + bounds.size().x * 0.5f;
}

void CameraUtiles::SetModeDunkCamera() {
    // A level without its dunk camera keeps the run camera on rather than leave the screen black.
    if (startDunkCamera) {
        SetCameraEnabled(mainCamera, false);
        SetCameraEnabled(startDunkCamera, true);
    } else {
        engine::Log::Error("The level has no dunk camera (\"StartDunkCamera\"): the run camera stays on");
    }
    elapsedTime = 0.0f;
    engine::GameObject* focus = LevelObject(world(), "PlayerDunkFocus", "dunk");
    targetFocus = engine::MakeHandle(focus);
    if (focus) playerSpineStartPos = focus->transform().localPosition();
    DoAction = [this] { DoActionDunkCamera(); };
    // The trampoline dunk shrinks the focus over the same time as the ground dunk.
    if (focus && Player::Instance()) StartCoroutine(DunkCoroutine(Player::Instance()->dunkTransitionTime));
}

void CameraUtiles::DoActionDunkCamera() {
    engine::Camera* camera = startDunkCamera.Get();
    engine::GameObject* focus = targetFocus.Get();
    if (camera && focus) camera->transform().LookAt(focus->transform().position());
}

void CameraUtiles::SetModeShootCamera() {
    engine::GameObject* shotObject = LevelObject(world(), "ShotCamera", "shot");
    shotCamera = engine::MakeHandle(shotObject ? shotObject->GetComponent<engine::Camera>() : nullptr);
    // As for the dunk: without a shot camera the run camera stays on.
    if (shotCamera) {
        SetCameraEnabled(mainCamera, false);
        SetCameraEnabled(shotCamera, true);
    }
    elapsedTime = 0.0f;
    Ball* ball = Ball::Instance();
    targetFocus = engine::MakeHandle(ball ? &ball->gameObject() : nullptr);
    if (!targetFocus) engine::Log::Error("The level has no ball: the shot camera stays still");
    if (engine::Camera* camera = shotCamera.Get()) {
        if (const engine::GameObject* hoop = LevelObject(world(), "Hoop", "shot"))
            camera->transform().LookAt(hoop->transform().position());
    }
    DoAction = [this] { DoActionShotCamera(); };
    shotOffset = 0.0f;
}

void CameraUtiles::DoActionShotCamera() {
    engine::Camera* camera = shotCamera.Get();
    // The shot replaces the ball that flew by its copy at the hoop: once the original is gone the
    // camera watches the level's ball of now, the copy dropping through the net.
    if (!targetFocus) {
        if (Ball* now = Ball::Instance()) targetFocus = engine::MakeHandle(&now->gameObject());
    }
    engine::GameObject* ball = targetFocus.Get();
    if (camera && ball) camera->transform().LookAt(ball->transform().position() + glm::vec3(0.0f, shotOffset, 0.0f));
}

// ---- the end of a dunk or shot -------------------------------------------------------------------

void CameraUtiles::StartShotCoroutine() {
    elapsedTime = 0.0f;
    if (const Player* player = Player::Instance()) StartCoroutine(ShotCoroutine(player->shootTransitionTime));
}

void CameraUtiles::StartDunkScreenShake() {
    DoAction = nullptr;  // the dunk camera stops tracking and holds still for the shake
    engine::Camera* camera = startDunkCamera.Get();
    StartCoroutine(DunkScreenShake(kDunkShakeIntensity, kDunkShakeTime,
                                   engine::MakeHandle(camera ? &camera->gameObject() : nullptr)));
}

void CameraUtiles::StartDropScreenShake() {
    DoAction = nullptr;
    engine::Camera* camera = shotCamera.Get();
    StartCoroutine(DunkScreenShake(kDropShakeIntensity, kDropShakeTime,
                                   engine::MakeHandle(camera ? &camera->gameObject() : nullptr)));
}

engine::Co CameraUtiles::DunkScreenShake(float intensity, float time, engine::Handle<engine::GameObject> cameraToUse) {
    engine::GameObject* camera = cameraToUse.Get();
    if (!camera) co_return;
    const glm::quat r0 = camera->transform().rotation();
    // Put back as it was: the local rotation, which a round trip through the world rotation
    // would change in its last bits.
    const glm::quat localBefore = camera->transform().localRotation();
    const Player* player = Player::Instance();
    const bool perfect = player && player->endState == Basketter::eEndState::Perfect;
    const float startIntensity = perfect ? intensity * kPerfectShakeFactor : intensity;
    engine::World& world = camera->world();
    float elapsed = 0.0f;
    while (elapsed < time) {
        const float m = (1.0f - elapsed / time) * startIntensity;
        const float x = world.random().Range(0.0f, m);
        const float y = world.random().Range(0.0f, m);
        const float z = world.random().Range(0.0f, m);
        camera->transform().SetRotation(engine::Math::Euler(x, y, z) * r0);
        // The frame's game time even when started inside a physics step (the flight's end).
        elapsed += world.time().frameDeltaTime;
        co_await engine::NextFrame();
        // The level (and its cameras) may be rebuilt while the shake runs.
        camera = cameraToUse.Get();
        if (!camera) co_return;
    }
    camera->transform().SetLocalRotation(localBefore);
}

engine::Co CameraUtiles::DunkCoroutine(float transitionDuration) {
    while (elapsedTime < transitionDuration) {
        elapsedTime += world().time().frameDeltaTime;
        engine::GameObject* focus = targetFocus.Get();
        if (!focus) co_return;
        // Spherical interpolation toward the zero vector turns no corner: it is a straight
        // shrink toward the body's origin, reaching it at the end of the jump.
        const float t = engine::Math::Clamp01(elapsedTime / transitionDuration);
        focus->transform().SetLocalPosition(playerSpineStartPos * (1.0f - t));
        co_await engine::NextFrame();
    }
}

engine::Co CameraUtiles::ShotCoroutine(float transitionDuration) {
    while (elapsedTime < transitionDuration) {
        // A physics step's length is game time: it shrinks with the slow motion it writes.
        elapsedTime += world().time().fixedDeltaTime;
        const float f = engine::Math::Clamp01(elapsedTime / transitionDuration);
        shotOffset = kShotOffsetAtEnd * f;
        if (TimeManager* time = TimeManager::Instance())
            time->ChangeTime(std::max(shotFieldOfViewRatioOverTime.Evaluate(f), kSlowestFlightTimeScale));
        co_await engine::WaitForFixedUpdate();
    }
    StartDropScreenShake();
}
