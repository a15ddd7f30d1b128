#pragma once
// The hub of a level's lifecycle: turns the screen manager's three UI events into the three
// parameterless events every gameplay component listens to, and holds the game-wide tuning
// values other subsystems read. All of its state is class-wide.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class GameManager : public engine::Component {
public:
    // A level begins: characters become active, the player listens to touches, timers run.
    static inline engine::Event<> OnGameStart;
    // The running level has ended, won or lost (listeners that need the outcome hear OnUiEndGame).
    static inline engine::Event<> OnGameStop;
    // The world is rebuilt for the next attempt: the next level after a win, the same after a loss.
    static inline engine::Event<> OnGameReset;

    // Percentage points of the hoop-skin gauge per level; readers add gaugeRate / 100 to a 0..1 fill.
    static constexpr float gaugeRate = 10.0f;
    // Seconds of play between two timed gifts, once the first gift has been received.
    static constexpr float gifts_rate = 180.0f;
    // Period, in levels, of the levels that may hold a key.
    static constexpr int keys_rate = 3;
    // Extra seconds before the end screen offers to decline the multiplied reward.
    static constexpr float nothanks_leaderboard_delay = 2.5f;

    void StartGame();
    void StopGame(bool isVictory);
    // Runs the reset listeners first, so the level they rebuild still sees the key-taken flag of
    // the level just played; only then, on a win, clears it and saves.
    void ResetGame(bool isVictory);

    void Start() override;
};
