/*
 * Builds the single object that carries the game's services, giving each its settings through its
 * constructor. The language is settled once and handed to both the texts and the names, so the two
 * cannot disagree. Tables are read here and passed on as text, and a table or sound list that
 * fails to load is logged and replaced by an empty one, so the remaining services are still added.
 */
#include "game/flow/GameServices.h"

#include <memory>

#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Platform.h"
#include "game/publisher/AnalyticsService.h"
#include "game/publisher/PublisherServices.h"
#include "game/services/AdActionManager.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/services/NamesGenerator.h"
#include "game/services/SC_LanguageManager.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"

namespace {

constexpr const char* kAnalyticsFile = "analytics.jsonl";
constexpr const char* kSoundsTable = "sounds/sounds.csv";
constexpr const char* kTextsTable = "localization.csv";
constexpr const char* kNamesTable = "names.csv";
constexpr const char* kFlagList = "country_flags.txt";

// A shipped table that cannot be read is logged with its name; the game goes on with empty
// texts or placeholder names rather than refusing to start.
std::string ReadTable(const engine::Assets& assets, const char* name) {
    try {
        return assets.ReadText(name);
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what());
        // The caller cannot tell a failed read from an empty file: both arrive as an empty string,
        // and the log line is the only difference.
        return {};
    }
}

}  // namespace

engine::GameObject& CreateGameServices(engine::World& world, const GameConfig& config) {
    engine::GameObject& services = world.CreateGameObject("Services");
    world.DontDestroyOnLoad(services);

    // Written to the player's folder, whereas the tables below come from the shipped assets.
    services.AddComponent<Analytics::AnalyticsManager>(
        std::make_unique<publisher::JsonLinesAnalytics>(config.dataFolder / kAnalyticsFile));
    services.AddComponent<SDKs::Manager>(std::make_unique<publisher::PublisherServices>(
        std::make_unique<publisher::SimulatedAdService>(config.adsMode)));
    // A language given on the command line wins, and the system is then not asked at all.
    const std::string language =
        config.languageOverride.empty() ? engine::Platform::SystemLanguage() : config.languageOverride;
    services.AddComponent<SC_LanguageManager>(ReadTable(config.assets, kTextsTable), kTextsTable, language);
    services.AddComponent<NamesGenerator>(ReadTable(config.assets, kNamesTable), kNamesTable,
                                          NamesGenerator::ParseCountryFlagList(ReadTable(config.assets, kFlagList)),
                                          config.assets, language);

    // Declared outside the try so that a failed load leaves the default settings here and the
    // sound manager is still created with them.
    SoundSettings sounds;
    try {
        sounds = SoundSettings::Load(config.assets, kSoundsTable);
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what(), "; no sound effects this run");
    }
    SoundManager::Create(services, std::move(sounds));
    services.AddComponent<Haptic::HapticManager>(engine::CreateHaptics(!config.headless));
    services.AddComponent<AdActionManager>();
    services.AddComponent<AdManager>();
    return services;
}
