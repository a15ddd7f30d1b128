#include "game/ui/ScreenStandIn.h"
