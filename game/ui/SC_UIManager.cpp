#include "game/ui/SC_UIManager.h"

void SC_UIManager::Awake() { Instance = this; }

void SC_UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SC_UIManager::EndGame(bool won) { OnUiEndGame.Raise(won); }
