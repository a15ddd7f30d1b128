/*
 * Drives the hoop's two reactions, each started by an event subscribed to at start. A won level
 * only plays a particle burst. A perfect dunk plays its sound, releases the glass shards with
 * random velocities and starts the shake, a coroutine that turns the hoop about its starting
 * rotation and puts it back at the end.
 */
#include "game/characters/DunkHoop.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "game/characters/Basketter.h"
#include "game/services/SoundManager.h"
#include "game/ui/SC_UIManager.h"

void DunkHoop::VisitFields(DunkHoop& h, engine::FieldVisitor& f) {
    f.Field("dunkShakeDuration", h.dunkShakeDuration);
    f.Field("dunkShakeIntensity", h.dunkShakeIntensity);
    f.Field("shakeOverTime", h.shakeOverTime);
    f.Field("dunkParticles", h.dunkParticles);
    f.Field("glassParticles", h.glassParticles);
    f.Field("glassParts", h.glassParts);
    f.Field("forceVelocityToApplies", h.forceVelocityToApplies);
}

void DunkHoop::Start() {
    // Taken before the events are connected, so a shake has the resting pose to return to.
    baseRotation = transform().rotation();
    if (forceVelocityToApplies.size() < glassParts.size())
        engine::Log::Warning("DunkHoop on \"", gameObject().name, "\": ", glassParts.size(), " glass parts but ",
                             forceVelocityToApplies.size(),
                             " velocities; the shards without one only fall and fly back");
    Listen(SC_UIManager::OnUiEndGame, &DunkHoop::StartDunkAnim);
    Listen(Basketter::OnCompletePerfectDunk, &DunkHoop::PerfectDunk);
}

void DunkHoop::PerfectDunk() {
    SoundManager::PlaySoundEffect("PerfectDunk", false, 1.0f);
    engine::Random& random = world().random();
    for (std::size_t i = 0; i < glassParts.size(); ++i) {
        engine::Rigidbody* shard = glassParts[i].Get();
        if (!shard) continue;
        // Drawn for every shard in the same order, so the break is the same for a given seed.
        const float r1 = random.Range(1.0f, 1.5f);
        const float r2 = random.Range(2.0f, 3.0f);
        const float r3 = random.Range(0.5f, 1.5f);
        const glm::vec3 base = i < forceVelocityToApplies.size() ? forceVelocityToApplies[i] : glm::vec3(0.0f);
        shard->isKinematic = false;
        // A base of (2, 0, 0) with draws 1.2, 2.5 and 1.0 gives (1.2, 2.5, -1.0). A shard with no
        // base velocity still gets the upward and backward parts.
        shard->SetVelocity(base * r1 * 0.5f + glm::vec3(0, 1, 0) * r2 + glm::vec3(0, 0, -1) * r3);
    }
    if (engine::ParticleSystem* splinters = glassParticles.Get()) splinters->Play();
    // The flag is tested before it is set, so only the first perfect dunk shakes the hoop; a later
    // one still replays the sound, velocities and splinters.
    if (!glassBroken) StartCoroutine(DunkShake());
    glassBroken = true;
}

void DunkHoop::StartDunkAnim(bool isVictory) {
    if (!isVictory) return;
    if (engine::ParticleSystem* particles = dunkParticles.Get()) particles->Play();
}

engine::Co DunkHoop::DunkShake() {
    float elapsed = 0.0f;
    engine::Transform& t = transform();
    while (dunkShakeDuration > 0.0f && elapsed < dunkShakeDuration) {
        elapsed += world().time().deltaTime();
        // The last step can overshoot the duration, so the curve time is capped at 1. With the
        // default values, 0.25 s gives a factor of 0.5 and angles within 1.5 degrees.
        const float m = dunkShakeIntensity * shakeOverTime.Evaluate(std::min(elapsed / dunkShakeDuration, 1.0f));
        const float a = world().random().Range(-m, m);
        const float b = world().random().Range(-m, m);
        // Each frame starts again from the resting rotation, so the random angles never add up.
        t.SetRotation(engine::Math::AngleAxis(a, glm::vec3(1, 0, 0)) * engine::Math::AngleAxis(b, glm::vec3(0, 0, 1)) *
                      baseRotation);
        co_await engine::NextFrame();
    }
    // The last random tilt need not be zero, so the resting rotation is restored explicitly.
    t.SetRotation(baseRotation);
}
