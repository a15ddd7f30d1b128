/*
 * Hides a hint by deactivating its whole object, not just this component.
 */
#include "game/player/Tuto.h"

#include "engine/core/GameObject.h"

void Tuto::Hide() { gameObject().SetActive(false); }
