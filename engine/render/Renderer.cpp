#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::Register(MeshRenderer& renderer) {
    if (std::find(meshList.begin(), meshList.end(), &renderer) == meshList.end()) meshList.push_back(&renderer);
}

void Renderer::Unregister(MeshRenderer& renderer) { std::erase(meshList, &renderer); }

void Renderer::Render(World&) {}

}  // namespace engine
