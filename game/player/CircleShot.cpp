/*
 * Hides the circle at Start in dunk mode, or otherwise subscribes it to the player's event that
 * destroys it.
 */
#include "game/player/CircleShot.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"

void CircleShot::Start() {
    if (LevelManager::Instance && LevelManager::Instance->dunkGameMode) {
        gameObject().SetActive(false);
        return;
    }
    GoWithTheFinalAnimation();
}

void CircleShot::GoWithTheFinalAnimation() {
    if (listening) return;
    listening = true;
    Listen(Player::OnEndAnimationStarted, &CircleShot::Player_OnEndAnimationStarted);
}

void CircleShot::Player_OnEndAnimationStarted() {
    // An inactive circle returns with listening still set, so a later event can remove it.
    if (!listening || !gameObject().activeInHierarchy()) return;
    listening = false;
    world().Destroy(gameObject());
}
