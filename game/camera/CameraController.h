#pragma once
// A plain follow camera: each late frame it moves the fraction min(1, frame time x 10) of the way
// to its target plus an offset, so a frame of 0.1 s or longer lands on it. Nothing in the game
// calls it; it is there for scenes that want a simple follow without the rig's modes.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"

class CameraController : public engine::Component {
public:
    // Gap closed per game second, as a fraction: ten, so the camera settles within a few tenths.
    static constexpr float kFollowRate = 10.0f;

    // ---- scene data
    glm::vec3 target_position_offset{0.0f};
    engine::Handle<engine::GameObject> _target_to_follow;  // none: the camera stays where it is

    // ---- state
    glm::vec3 _start_position{0.0f};  // world position when it woke

    static void VisitFields(CameraController& c, engine::FieldVisitor& f);

    // Back to where it woke.
    void ResetCamera();

    void Awake() override;
    void LateUpdate() override;
};
