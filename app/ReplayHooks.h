#pragma once
// What recording a run, or playing one back, adds to a driver's run of the game (headless or in
// the window): the driver calls these at its fixed points and stays the same loop either way.
#include <string>

#include "engine/core/World.h"
#include "game/flow/GameConfig.h"

namespace app {

class ReplayHooks {
public:
    virtual ~ReplayHooks() = default;
    // Right after the command line became the game's settings: a recorder notes them, a player
    // puts back the recorded ones. False, with `error` set, stops the run with exit code 1.
    virtual bool Configure(GameConfig& config, std::string& error) = 0;
    // The engine systems are in and the drawable size is set; nothing has been booted or read.
    virtual bool BeforeBoot(engine::World& world, const GameConfig& config, std::string& error) = 0;
    // Before each frame, after the driver set its own frame time and drawable size: a player
    // feeds the frame's input and replaces both. False: the run is over.
    virtual bool BeforeFrame(engine::World& world, float& frameTime) = 0;
    // Whether the machine's own pointer and keys reach the game (not while a replay plays).
    virtual bool takesPlatformInput() const = 0;
    // After the last frame, the world still standing: the run's exit code, given the driver's.
    virtual int AfterRun(engine::World& world, int exitCode) = 0;
};

}  // namespace app
