#pragma once
// F4 in the window: every collider drawn over the scene as a see-through shape, green when static,
// orange when simulated, blue when a trigger, so a level's physics can be checked by eye. It
// keeps a pool of drawing objects under one root and reuses them from frame to frame.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace app {

class PhysicsDebugView : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void SetVisible(bool visible);
    bool visible() const { return shown; }

private:
    engine::MeshRenderer& Slot(std::size_t index);

    bool shown = false;
    std::vector<engine::MeshRenderer*> pool;
    std::shared_ptr<engine::Material> solid, simulated, trigger;
};

}  // namespace app
