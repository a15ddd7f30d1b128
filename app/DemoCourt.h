#pragma once
// A court to look at until the levels are built by the game: a wooden court with its lines, the
// walls, a hoop with rim, net and glass backboard, stands with spectators, a character holding the
// ball seen by a follow camera from behind and above, and an interface of title, coin counter and
// level bar: widgets (engine/ui) on one canvas, read from a template file. It also sets the
// gameplay fog (80 to 130 units).
//
// Everything hangs under one root object named "DemoCourt" that survives scene loads, so the
// game's own boot (which replaces the scene) leaves it standing. Its camera has a lower depth than
// the default, so a camera the game enables later takes over the picture.
#include "engine/core/World.h"
#include "engine/data/ObjectBuilder.h"

namespace app {

// The interface is the template ui/DemoInterface.json, built by `objects` (whose registry knows
// the render and widget components).
void BuildDemoCourt(engine::World& world, engine::ObjectBuilder& objects);

}  // namespace app
