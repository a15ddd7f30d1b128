#include "game/ui/ScreenStandIn.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/ui/SC_UIManager.h"

void ScreenStandIn::Start() {
    // Whoever starts the level (this touch, a test, the next-match path), it is started.
    Listen(SC_UIManager::OnUiStartGame, &ScreenStandIn::SCUIManager_OnUiStartGame);
    Listen(SC_UIManager::OnUiEndGame, &ScreenStandIn::SCUIManager_OnUiEndGame);
    Listen(GameManager::OnGameReset, &ScreenStandIn::GameManager_OnGameReset);
}

void ScreenStandIn::SCUIManager_OnUiStartGame() { waitingForStart = false; }

void ScreenStandIn::SCUIManager_OnUiEndGame(bool isVictory) {
    levelEnded = true;
    lastLevelWon = isVictory;
}

void ScreenStandIn::GameManager_OnGameReset() {
    waitingForStart = true;
    levelEnded = false;
}

void ScreenStandIn::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!input) return;
    // Only the start screen's tap starts a level: the chest screen that a collection may bring
    // first is played through before it.
    const SC_UIManager* ui = SC_UIManager::Instance;
    const StartScreen* startScreen = ui ? ui->start_screen.Get() : nullptr;
    if (waitingForStart && (!startScreen || startScreen->isShown())) {
        for (const engine::Touch& touch : input->touches()) {
            // A touch a widget took is the widget's (a button of the interface), not a start.
            if (touch.phase != engine::TouchPhase::Began || touch.taken) continue;
            waitingForStart = false;
            // The finger stays down: the level start makes it the controller's touch, so the
            // same press that starts the level runs the player.
            SC_UIManager::OnUiStartGame.Raise();
            return;
        }
    } else if (levelEnded && input->GetKeyDown(engine::Key::R) && SC_UIManager::Instance) {
        // The end screen's collect button: the collection counts, fades, resets the game under
        // the black screen and comes back on the rebuilt level's start screen (or the chest
        // screen), which waits for the touch again.
        levelEnded = !SC_UIManager::Instance->StartCollect(lastLevelWon);
    }
}
