#pragma once
// A perspective camera looking along its object's +z, +y up, +x to the right of the picture.
// The renderer draws the frame with the enabled camera of the highest `depth` (the most recently
// enabled one on a tie), so switching cameras is enabling one and disabling the other.
//
// Screen positions are in pixels with the origin at the bottom left of the screen (the drawable
// size of the world's Renderer); their z is the distance in front of the camera in world units.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    glm::vec4 backgroundColor{0.62f, 0.74f, 0.86f, 1.0f};

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Left-handed world to a right-handed eye space (z flipped), as OpenGL's clip space expects.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main(const World& world);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
