#pragma once
// Stands in for the start and end screens until they exist, so that a tester can play level
// after level: the first touch on a built level starts it through SC_UIManager.OnUiStartGame,
// the event the start screen raises after its tap, and once the level has ended the R key runs
// the screen manager's collect sequence, as the end screen's collect button does (under the black
// screen GameManager resets and the level is rebuilt: the next one after a win; the fade comes
// back on the start screen, or the chest screen on a full set of keys).
//
// The start screen and the end screen replace this component: remove it from the UI scene when
// their buttons start the level and the collection themselves.
#include "engine/core/Component.h"

class ScreenStandIn : public engine::Component {
public:
    // ---- state
    bool waitingForStart = true;  // a level is built and has not started
    bool levelEnded = false;      // the level has ended and waits for R
    bool lastLevelWon = false;

    void SCUIManager_OnUiStartGame();
    void SCUIManager_OnUiEndGame(bool isVictory);
    void GameManager_OnGameReset();

    void Start() override;
    void Update() override;
};
