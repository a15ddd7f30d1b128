#pragma once
// The idle pulse of a label (the start screen's invitation): each frame the label's uniform scale
// is `curve` at t, where t swings from 0 to 1 and back over every 2 s of game time, so the pulse
// stops with the game clock.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Text.h"

class SC_UiIdleAnimation : public engine::Component {
public:
    // ---- scene data
    engine::AnimationCurve curve;  // normalised time 0..1 to scale
    engine::Handle<engine::Text> textToBlink;

    static void VisitFields(SC_UiIdleAnimation& a, engine::FieldVisitor& f);

    // The scale at `gameTime` seconds of the game clock.
    float ScaleAt(double gameTime) const;

    void Update() override;
};
