#pragma once
// A directional light: it shines along its object's forward axis. The renderer uses the first
// enabled one (the game has a single sun).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    // The direction the light travels, in world space.
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
