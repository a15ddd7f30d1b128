#include "game/ui/ScreenStandIn.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/ui/SC_UIManager.h"

void ScreenStandIn::Start() {
    Listen(SC_UIManager::OnUiEndGame, &ScreenStandIn::SCUIManager_OnUiEndGame);
    Listen(GameManager::OnGameReset, &ScreenStandIn::GameManager_OnGameReset);
}

void ScreenStandIn::SCUIManager_OnUiEndGame(bool isVictory) {
    levelEnded = true;
    lastLevelWon = isVictory;
}

void ScreenStandIn::GameManager_OnGameReset() { levelEnded = false; }

void ScreenStandIn::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!input) return;
    if (levelEnded && input->GetKeyDown(engine::Key::R) && SC_UIManager::Instance) {
        // The end screen's collect button: the collection counts, fades, resets the game under
        // the black screen and comes back on the rebuilt level's start screen (or the chest
        // screen).
        levelEnded = !SC_UIManager::Instance->StartCollect(lastLevelWon);
    }
}
