#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::ReserveSteadyPopulation() {
    // Room for the whole steady population at once (what the rate keeps alive over a lifetime,
    // the bursts of every cycle a particle can outlive), so that an effect that runs for long (a
    // character's dust) never grows its list, and so never allocates, once it runs. Ages add up
    // step by step and may reach the lifetime a step late: a tenth of a second more of the rate
    // covers that at any frame time.
    const float lifetime = std::max(main.startLifetime, 0.0f);
    float steady = emission.enabled ? std::ceil(emission.rateOverTime * (lifetime + 0.1f)) : 0.0f;
    const float cycles = main.loop ? std::ceil(lifetime / std::max(main.duration, 1e-3f)) + 1.0f : 1.0f;
    for (const Burst& b : emission.bursts) steady += static_cast<float>(std::max(b.count, 0)) * cycles;
    alive.reserve(static_cast<std::size_t>(std::clamp(steady + 2.0f, 0.0f, static_cast<float>(main.maxParticles))));
}

void ParticleSystem::Play() {
    if (!emitting) {
        cycleTime = 0.0f;
        rateCarry = 0.0f;
        // Reserved when the effect was switched on already, unless its settings grew since.
        ReserveSteadyPopulation();
        // Bursts at time 0 fire on the first simulated frame, not here: an effect is usually
        // played as its object is created, before the caller has moved it into place.
        startBurstsDue = true;
    }
    playing = true;
    emitting = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting = false;
    startBurstsDue = false;
    if (clear) {
        alive.clear();
        playing = false;
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (main.startLifetime <= 0.0f || static_cast<int>(alive.size()) >= main.maxParticles) return;
    glm::vec3 direction;
    glm::vec3 start;
    switch (shape.shape) {
        case Shape::Sphere:
        case Shape::Hemisphere: {
            direction = rng.insideUnitSphere();
            if (glm::dot(direction, direction) < 1e-8f) direction = {0, 1, 0};
            direction = glm::normalize(direction);
            if (shape.shape == Shape::Hemisphere) direction.y = std::abs(direction.y);
            start = direction * shape.radius * rng.value();
            break;
        }
        case Shape::Cone: {
            const glm::vec2 disc = rng.insideUnitCircle();
            const float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * Math::Deg2Rad);
            start = glm::vec3(disc.x, 0.0f, disc.y) * shape.radius;
            direction = glm::normalize(glm::vec3(disc.x * spread, 1.0f, disc.y * spread));
            break;
        }
    }
    Particle p;
    p.position = start;
    p.velocity = direction * main.startSpeed;
    if (main.simulationSpace == SimulationSpace::World) {
        const glm::mat4 m = transform().localToWorldMatrix();
        p.position = glm::vec3(m * glm::vec4(p.position, 1.0f));
        p.velocity = glm::vec3(m * glm::vec4(p.velocity, 0.0f));
    }
    p.startColor = main.startColor;
    p.startSize = main.startSize;
    p.lifetime = main.startLifetime;
    alive.push_back(p);
}

void ParticleSystem::EmitBurstsBetween(float from, float to) {
    if (!emission.enabled) return;
    for (const Burst& b : emission.bursts) {
        if (b.time > from && b.time <= to) Emit(b.count);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Age and move what is alive first, so that particles born this step start at age 0.
    const glm::vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    for (Particle& p : alive) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(alive, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing || !emitting) {
        if (playing && !emitting && alive.empty()) playing = false;
        return;
    }
    if (startBurstsDue) {
        startBurstsDue = false;
        EmitBurstsBetween(-1.0f, 0.0f);
    }
    const float duration = std::max(main.duration, 1e-3f);
    // A duration shortened below the time already run ends the cycle now; stepping from past
    // the end would walk backwards and replay whole cycles in one frame.
    float from = std::min(cycleTime, duration);
    float remaining = dt;
    while (remaining > 0.0f) {
        const float step = std::min(remaining, duration - from);
        const float to = from + step;
        if (emission.enabled) {
            rateCarry += emission.rateOverTime * step;
            const int count = static_cast<int>(rateCarry);
            rateCarry -= static_cast<float>(count);
            Emit(count);
        }
        // A burst at the very start of a cycle fired when the cycle began.
        EmitBurstsBetween(from, to);
        remaining -= step;
        from = to;
        if (from >= duration) {
            if (!main.loop) {
                emitting = false;
                break;
            }
            from = 0.0f;
            EmitBurstsBetween(-1.0f, 0.0f);
        }
    }
    cycleTime = from;
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    const float t = p.lifetime > 0.0f ? Math::Clamp01(p.age / p.lifetime) : 1.0f;
    return p.startColor * Math::Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetime.enabled) return p.startSize;
    const float t = p.lifetime > 0.0f ? Math::Clamp01(p.age / p.lifetime) : 1.0f;
    return p.startSize * sizeOverLifetime.size.Evaluate(t);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main.simulationSpace == SimulationSpace::World) return p.position;
    return transform().TransformPoint(p.position);
}

void ParticleSystem::OnEnable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Register(*this);
    // Effects are switched on with their level and played on events in the middle of play (a
    // defender's rush, a coin): their room is taken now.
    ReserveSteadyPopulation();
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Unregister(*this);
    Stop(true);
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime()); }

}  // namespace engine
