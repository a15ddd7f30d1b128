/*
 * Eases its own object toward a followed one, and can put it back where Awake found it.
 */
#include "game/camera/CameraController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void CameraController::VisitFields(CameraController& c, engine::FieldVisitor& f) {
    f.Field("target_position_offset", c.target_position_offset);
    f.Field("_target_to_follow", c._target_to_follow);
}

void CameraController::Awake() { _start_position = transform().position(); }

// Moves the camera only: with a target still set, the next LateUpdate pulls it away again.
void CameraController::ResetCamera() { transform().SetPosition(_start_position); }

void CameraController::LateUpdate() {
    const engine::GameObject* target = _target_to_follow.Get();
    if (!target) return;
    const glm::vec3 position = transform().position();
    const glm::vec3 goal = target->transform().position() + target_position_offset;
    // At 0.02 s a gap of 5 closes by 1; uncapped, a 0.15 s frame would overshoot.
    const float t = std::min(1.0f, world().time().deltaTime() * kFollowRate);
    transform().SetPosition(position + (goal - position) * t);
}
