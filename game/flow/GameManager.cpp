#include "game/flow/GameManager.h"

#include "engine/core/World.h"
#include "game/player/Controller.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_UIManager.h"

void GameManager::Start() {
    // The subscriptions end with this manager (a Gameplay scene load replaces it).
    Listen(SC_UIManager::OnUiStartGame, &GameManager::StartGame);
    Listen(SC_UIManager::OnCollectMid, &GameManager::ResetGame);
    Listen(SC_UIManager::OnUiEndGame, &GameManager::StopGame);
    world().time().targetFrameRate = 60;
}

void GameManager::StartGame() {
    OnGameStart.Raise();
    // After the listeners, so the controller's in-game reset runs first and a finger already on
    // the screen then starts a touch the freshly started player hears.
    Controller::ForceStartTouch();
    Haptic::HapticManager::CallHaptic(Haptic::HapticManager::HapticTypes::Selection);
}

void GameManager::StopGame(bool) { OnGameStop.Raise(); }

void GameManager::ResetGame(bool isVictory) {
    OnGameReset.Raise();
    if (isVictory) {
        SaveManager::saveContainer.progression.b_keyGetOnlevel = false;
        SaveManager::Save();
    }
}
