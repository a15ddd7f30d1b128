#pragma once
// What coins and keys share: they are taken by the player or by the ball it carries, and once.
// Both can enter a pickup's trigger in the same physics step; the first entry switches the
// trigger off and an entry already on its way finds it off.
#include "engine/physics/Collider.h"

class Pickup {
public:
    // True when `other` takes the pickup now: a "Player" or "Ball" entering `trigger` (the
    // pickup's own; null when it has none) while it is on. The trigger is switched off.
    static bool TakeOnce(const engine::Collider& other, engine::Collider* trigger);
};
