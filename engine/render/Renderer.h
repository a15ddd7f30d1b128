#pragma once
// The render system: each frame, after LateUpdate, it draws every active MeshRenderer and particle
// system as seen by the highest-depth enabled Camera, then the interface draw list on top.
//
// Components register themselves in OnEnable and leave in OnDisable; a Renderer added to a world
// that already holds enabled components finds them on its first frame. Without InitGraphics (no GL
// context: headless runs, tests) Render only clears the interface draw list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/System.h"

namespace engine {

class MeshRenderer;

class Renderer : public System {
public:
    Renderer();
    ~Renderer() override;

    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshList; }

    void Render(World& world) override;

private:
    std::vector<MeshRenderer*> meshList;
};

}  // namespace engine
