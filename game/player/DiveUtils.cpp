/*
 * Awake binds the clip event by name to EndDiveAnim, which raises this instance's event.
 */
#include "game/player/DiveUtils.h"

void DiveUtils::Awake() {
    AddAnimationEvent("EndDiveAnim", [this] { EndDiveAnim(); });
}

void DiveUtils::EndDiveAnim() { OnDiveEnd.Raise(); }
