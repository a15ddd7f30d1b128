#pragma once
// Stands in for the end screen's collect button until it exists, so that a tester can play level
// after level: once the level has ended the R key runs the screen manager's collect sequence (under
// the black screen GameManager resets and the level is rebuilt: the next one after a win; the fade
// comes back on the start screen, or the chest screen on a full set of keys). The start screen's
// tap-to-play button starts each level.
//
// The end screen replaces this component: remove it from the UI scene when its button starts the
// collection itself.
#include "engine/core/Component.h"

class ScreenStandIn : public engine::Component {
public:
    // ---- state
    bool levelEnded = false;  // the level has ended and waits for R
    bool lastLevelWon = false;

    void SCUIManager_OnUiEndGame(bool isVictory);
    void GameManager_OnGameReset();

    void Start() override;
    void Update() override;
};
