#pragma once
// The scene-wide lighting and fog of a scene file: while it is active and enabled, its settings
// are the world's (Renderer::renderSettings). A scene holds at most one; the one enabled last wins.
#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneRenderSettings : public Component {
public:
    RenderSettings settings;

    // Copies `settings` to the renderer again, after a change made in code.
    void Apply();

    void OnEnable() override;
};

}  // namespace engine
