#pragma once
// The render components as the data files name them (MeshRenderer, Camera, Light,
// SceneRenderSettings for a scene's fog and ambient light, ParticleSystem) and the shared assets
// they hold:
//   Material  a JSON file of its fields ("materials/ball.json"), shared by every renderer naming it
//   Texture   a PNG file ("CountryFlags/FR.png")
//   Mesh      "primitive:Cube", "primitive:Sphere", "primitive:Capsule", "primitive:Cylinder",
//             "primitive:Plane" (unit sizes, scaled by the transform), or a JSON file naming a
//             shape and its sizes: {"shape": "Torus", "majorRadius": 0.23, "minorRadius": 0.02}
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
