#pragma once
// The screen manager: the hub of the user interface and the source of the three UI events that
// drive a level (start, end, and the reset while the screen is faded to black).
//
// For now it holds only those events, its instance and EndGame; the screens, fades and pop
// animations join it when the interface is built.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SC_UIManager : public engine::Component {
public:
    static inline SC_UIManager* Instance = nullptr;

    // A level starts (after the start screen's countdown) or continues.
    static inline engine::Event<> OnUiStartGame;
    // A level ended; true: it was won.
    static inline engine::Event<bool> OnUiEndGame;
    // Halfway through the end screen's collection, while the screen is black; true: the level
    // being collected was won.
    static inline engine::Event<bool> OnCollectMid;

    // Ends the running level: the end of a dunk or shot, or a death that is not revived.
    void EndGame(bool won);

    // The game waits for the player to start a level: true from creation and again at each
    // level's end, false 0.2 s of real time after each start (so the tap that started the level
    // is still under the prompt, whatever the time scale). The player's double tap and flip read it.
    bool IsPressStartDisplayed() const { return pressStartDisplayed; }

    void Awake() override;
    void OnDestroy() override;

private:
    void UiStartGame();
    void UiEndGame(bool won);

    bool pressStartDisplayed = true;
};
