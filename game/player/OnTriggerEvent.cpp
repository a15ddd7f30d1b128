/*
 * Passes every entry on unfiltered, so listeners must check the collider themselves.
 */
#include "game/player/OnTriggerEvent.h"

void OnTriggerEvent::OnTriggerEnter(engine::Collider& other) { OnTriggerEnterEvent.Raise(other); }
