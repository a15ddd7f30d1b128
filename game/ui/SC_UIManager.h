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

    void Awake() override;
    void OnDestroy() override;
};
