#pragma once
// The hoop's reaction to the end of a run: a Perfect dunk, at its end, breaks the glass backboard
// (its shards turn into falling bodies thrown up, back toward the court and along their own
// directions), and a won level bursts the hoop's particles. The hoop also shakes on that glass
// break: the rim takes the hardest hit of the game there, while a good dunk or a shot leaves it
// still (the camera shake already marks those).
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

class DunkHoop : public engine::Component {
public:
    // ---- level data
    float dunkShakeDuration = 0.5f;   // seconds of game time
    float dunkShakeIntensity = 3.0f;  // largest angle about each axis, degrees
    // Amplitude factor over the shake's normalised time 0..1.
    engine::AnimationCurve shakeOverTime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    engine::Handle<engine::ParticleSystem> dunkParticles;       // burst on a won level
    engine::Handle<engine::ParticleSystem> glassParticles;      // splinters of the glass as it breaks
    std::vector<engine::Handle<engine::Rigidbody>> glassParts;  // kinematic until broken
    // Base velocity of each shard, world units per second, in the order of `glassParts`.
    std::vector<glm::vec3> forceVelocityToApplies;

    // The hoop's rotation at start; the shake returns to it.
    glm::quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void VisitFields(DunkHoop& h, engine::FieldVisitor& f);

    void Start() override;
    // Breaks the glass; a Perfect dunk's end calls it.
    void PerfectDunk();
    // The end of a level: a win bursts the particles.
    void StartDunkAnim(bool isVictory);
    // Shakes the hoop about the world's right and forward axes, then sets it back.
    engine::Co DunkShake();

    bool isGlassBroken() const { return glassBroken; }

private:
    bool glassBroken = false;
};
