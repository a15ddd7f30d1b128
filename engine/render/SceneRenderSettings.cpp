/*
 * Copies the component's settings to its world's renderer on enabling or on request.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/render/Renderer.h"

namespace engine {

void SceneRenderSettings::Apply() { Renderer::Of(world()).renderSettings = settings; }

void SceneRenderSettings::OnEnable() { Apply(); }

}  // namespace engine
