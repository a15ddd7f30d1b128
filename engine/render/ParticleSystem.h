#pragma once
// A particle effect: particles emitted continuously (a rate per second) and in bursts (a count at a
// time into each cycle), each living `startLifetime` seconds, moving with its start speed and
// gravity, sized and coloured over its life. It simulates in Update on game time, with or without
// a renderer, so gameplay that starts, stops or retunes an effect behaves the same headless.
//
// Gameplay keeps a handle to the main settings (`ParticleSystem::MainModule&`) and changes
// `startLifetime` while running; new particles take the new value, living ones keep theirs.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleSystem : public Component {
public:
    enum class SimulationSpace { Local, World };
    enum class Shape { Sphere, Hemisphere, Cone };

    struct MainModule {
        float duration = 5.0f;  // one emission cycle, seconds
        bool loop = true;
        float startLifetime = 5.0f;  // seconds; particles emitted at 0 or less are not born
        float startSpeed = 5.0f;     // units per second along the emission direction
        float startSize = 1.0f;      // world units across
        glm::vec4 startColor{1.0f};
        float gravityModifier = 0.0f;  // times 9.81 units/s² downwards
        int maxParticles = 1000;
        bool playOnAwake = true;
        SimulationSpace simulationSpace = SimulationSpace::Local;
    };
    struct Burst {
        float time = 0.0f;  // seconds into the cycle
        int count = 10;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        Shape shape = Shape::Cone;
        float radius = 1.0f;  // start positions within this distance of the origin
        float angle = 25.0f;  // cone half-angle around the local +y axis, degrees
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        glm::vec4 start{1.0f};                  // multiplies startColor at birth
        glm::vec4 end{1.0f, 1.0f, 1.0f, 0.0f};  // ... and at death; linear in between
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);  // over 0..1 of life
    };

    struct Particle {
        glm::vec3 position{0.0f};  // in the simulation space
        glm::vec3 velocity{0.0f};
        glm::vec4 startColor{1.0f};
        float startSize = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    // Texture and tint of each particle; null draws a soft round dot.
    std::shared_ptr<Material> material;
    bool additive = false;  // glowing sparks add light; dust and smoke blend

    void Play();
    // Stops emitting; living particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { alive.clear(); }
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances by `dt` seconds (Update calls it with the frame's game time).
    void Simulate(float dt);

    bool isPlaying() const { return playing; }
    bool isEmitting() const { return emitting; }
    int particleCount() const { return static_cast<int>(alive.size()); }
    float time() const { return cycleTime; }
    const std::vector<Particle>& particles() const { return alive; }
    // Colour and size of a particle now, after the over-lifetime modules.
    glm::vec4 CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    // Where a particle is in world space, whichever space it simulates in.
    glm::vec3 WorldPosition(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ReserveSteadyPopulation();
    void Spawn();
    void EmitBurstsBetween(float from, float to);

    std::vector<Particle> alive;
    // Effects draw from their own generator so that how many particles were born never shifts
    // the gameplay's random sequence.
    Random rng{0x9e3779b9u};
    float cycleTime = 0.0f;
    float rateCarry = 0.0f;
    bool playing = false;
    bool emitting = false;
    bool startBurstsDue = false;  // the cycle's time-0 bursts wait for the first Simulate
};

}  // namespace engine
