#pragma once
// One step of the top HUD's progression row: a regular level of the series of six. A step is
// empty (a level still to come), current (the level being played: its marker shows), or filled
// (a level done); a step completed during play fills and springs back from half its size.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Image.h"

class LevelProgressionStep : public engine::Component {
public:
    // ---- scene data
    engine::Handle<engine::GameObject> parent;  // the step's visual root, the one that is scaled
    engine::Handle<engine::Image> levelStepImage;
    engine::Handle<engine::Image> levelStepCurrentLvlImage;  // shown on the current step only
    glm::vec4 emptyColor{1.0f, 1.0f, 1.0f, 0.3f};
    glm::vec4 fillColor{1.0f};

    // The completion's spring: real seconds from kCompleteStartScale back to full size.
    static constexpr float kCompleteSeconds = 2.0f;
    static constexpr float kCompleteStartScale = 0.5f;

    static void VisitFields(LevelProgressionStep& s, engine::FieldVisitor& f);

    void DoEmpty();
    void DoCurrent();
    void DoFill();
    // DoFill, then the spring (on real time: the final dunk plays in slow motion).
    void DoComplete();

    // A step switched on again stands at full size, whatever spring was cut short when it went.
    void OnEnable() override;

private:
    void Paint(const glm::vec4& colour, bool current);
};
