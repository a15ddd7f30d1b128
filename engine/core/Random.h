#pragma once
// The one seeded generator of a world. Ranges follow the conventions the gameplay code was
// tuned with: float ranges include both ends, int ranges exclude the maximum.
#include <cstdint>
#include <random>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine(seed) {}

    void Seed(std::uint32_t seed) { engine.seed(seed); }

    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max], both ends included; the order of the bounds does not matter.
    float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    int Range(int min, int max);
    glm::vec2 insideUnitCircle();
    glm::vec3 insideUnitSphere();
    std::uint32_t NextUInt() { return static_cast<std::uint32_t>(engine()); }

private:
    // Our own mapping from raw bits keeps sequences identical across standard libraries,
    // whose distributions are allowed to differ.
    std::mt19937 engine;
};

}  // namespace engine
