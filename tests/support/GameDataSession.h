#pragma once
// A data session over every component of the game, for the tests that build the game's own
// templates, levels and screens from data. It runs headless (no window, no sound device) and reads
// its assets from the session's folder; a test may change the configuration before it builds.
#include <filesystem>

#include "game/flow/GameComponents.h"
#include "game/flow/GameConfig.h"
#include "tests/support/DataSession.h"

namespace testsupport {

// The registration keeps the configuration by reference, so it must be built before the session:
// a base class of its own comes first.
struct GameConfigHolder {
    GameConfig config;
};

struct GameDataSession : GameConfigHolder, DataSession {
    explicit GameDataSession(const std::filesystem::path& root)
        : GameConfigHolder{Headless(root)},
          DataSession([this](engine::ComponentRegistry& r) { RegisterAllComponents(r, config); }, root) {}

private:
    static GameConfig Headless(const std::filesystem::path& root) {
        GameConfig c;
        c.assets = engine::Assets(root);
        c.headless = true;
        return c;
    }
};

}  // namespace testsupport
