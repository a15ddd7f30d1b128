/*
 * Awake keeps the object alive across scene loads, then Start settles the A/B variant before
 * LoadGameScene, which reads that variant for its analytics event and does nothing on a repeated
 * call.
 */
#include "game/flow/Loader.h"

#include <string>

#include "engine/core/World.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MonetizationManager.h"
#include "game/services/SdkManager.h"

void Loader::Awake() { world().DontDestroyOnLoad(gameObject()); }

void Loader::Start() {
    SC_AbTestingManager::SetUpAbTesting();
    LoadGameScene();
}

void Loader::LoadGameScene() {
    if (gameLoaded) return;
    gameLoaded = true;

    SDKs::Manager::Initialize();
    Monetization::MonetizationManager::HideBanner();
    world().time().targetFrameRate = 60;

    SaveContainer& save = SaveManager::saveContainer;
    if (save.isFirstLaunch) {
        // Saved before the event goes out, so a crash in between can cost the event but never
        // send it twice.
        save.isFirstLaunch = false;
        SaveManager::Save();
        Analytics::AnalyticsManager::NewProgressionEvent(Analytics::AnalyticsManager::ProgressionStatus::Start,
                                                         "first_app_launch");
    }
    Analytics::AnalyticsManager::NewDesignEvent(
        "AbTesting:" + std::string(SC_AbTestingManager::ModeName(SC_AbTestingManager::testing_value)));

    // The order matters: a Single load replaces the scenes already loaded, so asking for "UI"
    // first would let "Gameplay" remove it. The Additive load then puts "UI" beside "Gameplay".
    world().LoadScene("Gameplay", engine::LoadSceneMode::Single);
    world().LoadScene("UI", engine::LoadSceneMode::Additive);
}
