#pragma once
// What the command line and the platform tell the game at start-up. The boot scene hands the
// parts each service needs to its constructor; nothing reads this through a global.
#include <filesystem>
#include <string>

#include "engine/platform/Assets.h"
#include "game/publisher/AdService.h"

struct GameConfig {
    // The analytics log in the data folder.
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    std::filesystem::path dataFolder;  // the player's persistent folder (Save.s, analytics.jsonl)
    engine::Assets assets{"data"};     // the shipped data files
    std::string variantOverride;       // --variant: forces an A/B variant, the save keeps its own
    publisher::AdsMode adsMode = publisher::AdsMode::Watched;  // --ads: the rewarded videos' outcome
    std::string languageOverride;                              // --lang: a language name, else the system language
    bool headless = false;                                     // no window, no sound device
    // The save file is read but never written this run: a screenshot, or a level chosen on the
    // command line, must leave the player's progress as it was.
    bool keepSaveFile = false;
    int levelOverride = 0;  // --level: the level number played instead of the save's; 0: the save's
};
