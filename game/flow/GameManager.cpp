#include "game/flow/GameManager.h"

#include "engine/core/World.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_UIManager.h"

void GameManager::Start() {
    SC_UIManager::OnUiStartGame.Subscribe([this] { StartGame(); }, this);
    SC_UIManager::OnCollectMid.Subscribe(this, &GameManager::ResetGame);
    SC_UIManager::OnUiEndGame.Subscribe(this, &GameManager::StopGame);
    world().time().targetFrameRate = 60;
}

void GameManager::OnDestroy() {
    SC_UIManager::OnUiStartGame.UnsubscribeOwner(this);
    SC_UIManager::OnCollectMid.UnsubscribeOwner(this);
    SC_UIManager::OnUiEndGame.UnsubscribeOwner(this);
}

void GameManager::StartGame() {
    OnGameStart.Raise();
    // The touch controller takes a finger already on the screen as a new touch here once it
    // exists; until then only the start pulse follows the event.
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
