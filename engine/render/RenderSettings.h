#pragma once
// Scene-wide lighting and fog, held by the world's Renderer (`Renderer::renderSettings`): the scene
// that starts sets what it needs, in code or with a SceneRenderSettings component in its file.
#include <glm/vec4.hpp>

namespace engine {

struct RenderSettings {
    // Linear fog by distance from the camera: none before start, full `fogColor` from end on.
    bool fog = true;
    glm::vec4 fogColor{0.62f, 0.74f, 0.86f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    // Light that reaches every surface whatever its direction; the renderer adds a little more
    // on surfaces facing up than down, as a sky would.
    glm::vec4 ambientLight{0.45f, 0.47f, 0.52f, 1.0f};
};

}  // namespace engine
