/*
 * Registers the light with the world's Renderer while it is enabled; in a world without a Renderer
 * both hooks do nothing.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

glm::vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Register(*this);
}

void Light::OnDisable() {
    if (auto* renderer = world().GetSystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
