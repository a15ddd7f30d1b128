#pragma once
// How the spectators of a court jump and what they may wear: one data file the spectators share
// (loaded once, like a material), so a crowd of any size reads its curve and palettes once instead
// of at every level build.
#include <memory>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Material.h"

class CrowdTuning {
public:
    // Jump height factor over curve time (seconds / animationDuration); past its last key it
    // holds, so the keys say how many jumps there are.
    engine::AnimationCurve jumpCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    float jumpHeight = 0.3f;         // world units
    float animationDuration = 0.5f;  // seconds per unit of curve time
    float maxWaitingTime = 0.6f;     // longest delay before the jumping starts, seconds
    std::vector<std::shared_ptr<engine::Material>> materialsHead;
    std::vector<std::shared_ptr<engine::Material>> materialsShirt;

    static void VisitFields(CrowdTuning& t, engine::FieldVisitor& f);
    // Registers the kind, so that a component field of type shared_ptr<CrowdTuning> reads a path.
    static void Register(engine::ComponentRegistry& registry);
};
