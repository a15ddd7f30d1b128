#pragma once
// The clocks of one world. The world writes them once per frame and per fixed step; gameplay reads them.
#include <cstdint>

namespace engine {

struct Time {
    // Game time runs at timeScale; 0 stops game time and physics while real time goes on.
    float timeScale = 1.0f;
    // Length of one physics step in game seconds. Slow motion shortens it with the time scale so
    // slowed physics still gets steps often enough to look smooth.
    float fixedDeltaTime = 0.02f;
    // A real frame longer than this (a hitch, a debugger pause) is clamped so the game does not jump.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Requested frame rate for the windowed driver; -1 leaves it to vsync.
    int targetFrameRate = -1;

    // Game seconds of the current frame; inside a fixed step, the step length.
    float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDeltaTime; }
    float unscaledDeltaTime = 0.0f;
    float frameDeltaTime = 0.0f;

    double time = 0.0;           // game seconds since start
    double unscaledTime = 0.0;   // real seconds since start
    double fixedTime = 0.0;      // game seconds simulated by fixed steps
    double levelLoadTime = 0.0;  // value of `time` when the last single scene load completed
    double timeSinceLevelLoad() const { return time - levelLoadTime; }

    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
