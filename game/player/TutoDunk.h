#pragma once
// The dunk tutorial hint: hidden until the level starts, it then pops up and, while the player has
// not passed it, grows and settles toward the floor as the player approaches. The dunk or the
// shot hides it for good.
//
// The approach is r = (distance to the player now) / (distance at the start): 1 at the start,
// 0 at the hint. `parent` is scaled from 1 to 1.3 by curveDistance(r) and raised from 0 to 1 unit
// by curveDistance(1 − r), both clamped to 0 … 1, so one curve shapes both.
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/Tuto.h"

class TutoDunk : public Tuto {
public:
    // Seconds after the level starts before the hint pops, and the pop's length.
    static constexpr float kPopDelay = 0.5f;
    static constexpr float kPopDuration = 0.8f;
    // The parent's scale when the curve reads 1, and its rise in world units.
    static constexpr float kGrownScale = 1.3f;
    static constexpr float kRise = 1.0f;

    // ---- scene data
    engine::AnimationCurve curveDistance = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Handle<engine::GameObject> parent;  // the part that is scaled and raised

    // ---- state
    float startDistance = 0.0f;
    float currentDistance = 0.0f;

    static void VisitFields(TutoDunk& t, engine::FieldVisitor& f);

    void Start() override;
    void Update() override;
    // The level starts: the hint pops up.
    void OnStart();
    // A dunk or a shot begins: the hint stops listening and hides.
    void Player_OnDunkStart();

private:
    bool listening = false;
};
