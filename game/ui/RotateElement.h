#pragma once
// A constant spin: each frame the object turns about its own axes by `rotationDirection` ×
// `rotationSpeed` × the frame's game time, so it stops with the game clock.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/data/FieldVisitor.h"

class RotateElement : public engine::Component {
public:
    // ---- scene data
    float rotationSpeed = 10.0f;                    // degrees per game second
    glm::vec3 rotationDirection{0.0f, 0.0f, 1.0f};  // the depth axis: a turn in the screen's plane

    static void VisitFields(RotateElement& r, engine::FieldVisitor& f);

    void Update() override;
};
