#include "app/GameSetup.h"

#include <chrono>
#include <filesystem>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"
#include "game/flow/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/services/SC_LanguageManager.h"

namespace app {

namespace {

constexpr std::size_t kTweensReady = 64;
constexpr std::size_t kSequencesReady = 64;

}  // namespace

engine::Assets ShippedAssets(const Options& options) {
    return engine::Assets(engine::Assets::FindRoot(options.assetsDir));
}

std::optional<GameConfig> MakeConfig(const Options& options, bool headless, std::string& error) {
    GameConfig config;
    config.dataFolder = engine::Platform::ResolveDataFolder(options.dataDir);
    if (!engine::Platform::EnsureFolder(config.dataFolder)) {
        error = "cannot create the data folder " + config.dataFolder.string();
        return std::nullopt;
    }
    config.assets = ShippedAssets(options);
    // The interface font comes from the same folder as every other shipped file; without it the
    // game runs on with no text, and the log names the file.
    engine::Font::LoadDefault(config.assets);
    if (!options.variant.empty() && !SC_AbTestingManager::ParseMode(options.variant)) {
        error = "unknown variant \"" + options.variant +
                "\" (none, normal, dodge, fulldunk, fulldunkwithoutcrosspromo, fulldunkhard)";
        return std::nullopt;
    }
    config.variantOverride = options.variant;
    if (!options.ads.empty()) {
        const std::optional<publisher::AdsMode> ads = publisher::ParseAdsMode(options.ads);
        if (!ads) {
            error = "invalid value for --ads: " + options.ads + " (watched, closed or none)";
            return std::nullopt;
        }
        config.adsMode = *ads;
    } else if (!headless) {
        // In the window the player decides on the sponsor panel; headless, videos are watched.
        config.adsMode = publisher::AdsMode::Panel;
    }
    if (!options.lang.empty()) {
        // A language name ("French") or a locale ("fr_FR.UTF-8", "pt").
        config.languageOverride = SC_LanguageManager::IsLanguageName(options.lang)
                                      ? options.lang
                                      : engine::Platform::LanguageFromLocale(options.lang);
        if (config.languageOverride == "Unknown" && options.lang != "Unknown") {
            error = "unknown language \"" + options.lang + "\" (a name such as French, or a locale such as fr_FR)";
            return std::nullopt;
        }
    }
    config.headless = headless;
    config.levelOverride = options.level;
    config.keepSaveFile = !options.screenshot.empty() || options.level > 0;
    return config;
}

void AddEngineSystems(engine::World& world, const GameConfig& config) {
    world.AddSystem<engine::Input>();
    // Right after input: touches reach the widgets before any component looks at them, and the
    // canvases draw before the renderer does.
    world.AddSystem<engine::EventSystem>();
    engine::PhysicsWorld::Of(world);
    // The most tweens a level has alive at once (the coin flight's, the HUD's, the coin texts of a
    // run of pickups) with room to spare: a new high in the middle of play takes no allocation.
    engine::TweenSystem::Of(world).Reserve(kTweensReady);
    // Likewise for the timed sequences alive at once (a defender's rush, the coin pickups' flights).
    world.coroutines().Reserve(kSequencesReady);
    engine::RegisterUiProperties(engine::AnimatorSystem::Of(world).properties());
    // Headless runs never open a sound device: tests must not depend on one.
    world.AddSystem<engine::AudioSystem>(engine::CreateAudioBackend(!config.headless));
    engine::Renderer::Of(world);
}

bool BootIntoLevel(engine::World& world, const GameConfig& config, float frameTime, int maxFrames) {
    if (!BootGame(world, config)) return false;
    for (int i = 0; i < maxFrames; ++i) {
        world.Tick(frameTime);
        if (LevelManager::Instance && LevelManager::Instance->level.Get()) return true;
    }
    engine::Log::Error("No level was built within ", maxFrames, " frames of the boot");
    return false;
}

std::uint32_t ChooseSeed(const Options& options) {
    if (options.seedGiven) return options.seed;
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace app
