#pragma once
// The camera rig of the gameplay scene. During a run it follows the player with a look-ahead
// along the player's forward axis and a lag that grows shorter the farther the camera is behind,
// kept inside the level's x range; at a dunk it hands over to the level's fixed dunk camera,
// which tracks a focus point on the player; at a shot to the level's shot camera, which watches
// the ball while the flight bends the time scale. It shakes the dunk and shot cameras at the end,
// and holds the main, shop and dunk cameras that other parts switch.
//
// The rig lives as long as its scene; levels are built and destroyed under it, so everything it
// holds of a level is a handle that reads null once the level is gone. Its mode runs in
// LateUpdate, after every character has moved this frame.
//
// Level objects it looks up by name: "PlayerDunkFocus" (the dunk focus point inside the player's
// body), "ShotCamera" (the object with the shot camera) and "Hoop" (which the shot camera looks
// at first). The shot follows the level's ball (Ball::Instance).
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Camera.h"

class CameraUtiles : public engine::Component {
public:
    // The rig of the loaded gameplay scene; set when it wakes, null once it is destroyed.
    static inline CameraUtiles* Instance = nullptr;

    // Dunk shake: degrees per axis at its start (three times that after a Perfect dunk) and
    // seconds it lasts; the shot's drop shake is a quarter-degree nudge over half a second.
    static constexpr float kDunkShakeIntensity = 2.0f;
    static constexpr float kDunkShakeTime = 1.0f;
    static constexpr float kDropShakeIntensity = 0.25f;
    static constexpr float kDropShakeTime = 0.5f;
    static constexpr float kPerfectShakeFactor = 3.0f;
    // How far below the ball the shot camera aims at the end of the flight, world units: the
    // picture tips down with the ball as it drops through the net.
    static constexpr float kShotOffsetAtEnd = -1.5f;

    // ---- tuning (scene data)
    glm::vec3 offset{0.0f};  // camera from the followed target, world axes
    // Lag distance, world units: at this distance or more from its goal the camera arrives in one
    // frame; closer it covers the fraction distance / maxDistance of the gap each frame.
    float maxDistance = 1.0f;
    float targetForwardPower = 0.0f;  // world units the goal is pushed along the target's forward axis
    // Global time scale over the shot ball's normalised flight time 0..1.
    engine::AnimationCurve shotFieldOfViewRatioOverTime = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    engine::Handle<engine::Camera> mainCamera;  // the run camera
    engine::Handle<engine::Camera> shopCamera;  // the skin shop's camera, switched by the shop

    // ---- run-time state
    engine::Handle<engine::GameObject> mainCameraObject;  // the main camera's object, taken when the rig wakes
    engine::Handle<engine::Camera> startDunkCamera;       // the level's dunk camera, given at each level build
    engine::Handle<engine::Camera> shotCamera;            // the level's shot camera, found at each shot start
    engine::Handle<engine::GameObject> targetFocus;       // what the dunk or shot camera tracks
    glm::vec3 playerSpineStartPos{0.0f};                  // the dunk focus's local position when the dunk began
    float elapsedTime = 0.0f;                             // seconds into the dunk or shot sequence
    float shotOffset = 0.0f;                              // the shot camera's aim below the ball, 0 down to -1.5
    float minX = 0.0f, maxX = 0.0f;                       // the level's x range, read at each level build
    glm::vec3 focusedPosition{0.0f};                      // this frame's follow goal
    glm::vec3 mainPos{0.0f};                              // this frame's main camera position
    float currentToTargetDistance = 0.0f;                 // from the camera to its goal this frame
    std::function<void()> DoAction;                       // the mode, run once per late frame; empty: none

    static void VisitFields(CameraUtiles& c, engine::FieldVisitor& f);

    // The followed object; setting it places the main camera on its goal at once, without lag
    // (and without the x range, which the level build reads after it).
    engine::Transform* Target() const;
    void SetTarget(engine::Transform* target);

    // ---- operations
    void StartCamera();  // GameManager.OnGameStart: the run follow
    void StopCamera();   // GameManager.OnGameStop: no mode
    // LevelManager.OnLevelCreated: the dunk, shot and shop cameras off (each only if set), the
    // main camera on, the x range read from LevelManager::LevelBounds.
    void ResetCamera();
    void SetModeVoid();
    void SetModeInGame();
    void SetModeDunkCamera();   // Basketter.OnDunkStart
    void SetModeShootCamera();  // Basketter.OnShotStart
    // The ball's release (the shot animation's relay): the flight sequence, stepped per physics step.
    void StartShotCoroutine();
    // The dunk moment. The dunk end calls this for every grade except FullFail: a full fail does
    // not shake, and that rule is the caller's (Basketter::OnDunkEnd), not the rig's.
    void StartDunkScreenShake();
    // The end of the shot's flight.
    void StartDropScreenShake();

    // ---- sequences
    // Tilts `cameraToUse` by random positive Euler angles that fade linearly from `intensity`
    // degrees per axis (three times that after a Perfect dunk) to nothing over `time` game
    // seconds, then puts back exactly the rotation it had. Started on the rig; it reads the
    // frame time and the random generator of the camera's world.
    static engine::Co DunkScreenShake(float intensity, float time, engine::Handle<engine::GameObject> cameraToUse);
    // Shrinks the dunk focus toward the body's origin over `transitionDuration` game seconds.
    engine::Co DunkCoroutine(float transitionDuration);
    // The ball's flight: aims lower and writes the curve's time scale each physics step for
    // `transitionDuration` game seconds, then shakes the shot camera.
    engine::Co ShotCoroutine(float transitionDuration);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void DoActionInGame();
    void DoActionDunkCamera();
    void DoActionShotCamera();
    // The follow goal of `target`: its position pushed along its forward axis, plus the offset.
    glm::vec3 Goal(const engine::Transform& target) const;

    engine::Handle<engine::GameObject> _target;
};
