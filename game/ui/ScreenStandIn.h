#pragma once
// Stood in for the start screen's tap and the end screen's collect button until they came: both
// screens now start the level and the collection themselves, and this component does nothing. It
// stays in the UI scene only until the scene drops it.
#include "engine/core/Component.h"

class ScreenStandIn : public engine::Component {};
