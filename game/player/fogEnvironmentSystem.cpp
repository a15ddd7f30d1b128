/*
 * Turns on fog in the world's renderer settings, so it affects more than this object.
 */
#include "game/player/fogEnvironmentSystem.h"

#include "engine/render/Renderer.h"

void fogEnvironmentSystem::Start() {
    engine::RenderSettings& settings = engine::Renderer::Of(world()).renderSettings;
    settings.fog = true;
    settings.fogStartDistance = kFogStartDistance;
    settings.fogEndDistance = kFogEndDistance;
}
