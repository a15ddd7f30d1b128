#include "game/player/DisableEnableOnDunkMode.h"

#include "engine/core/GameObject.h"
#include "game/flow/LevelManager.h"

void DisableEnableOnDunkMode::VisitFields(DisableEnableOnDunkMode& d, engine::FieldVisitor& f) {
    f.Field("toEnableOnDunkMode", d.toEnableOnDunkMode);
}

void DisableEnableOnDunkMode::Awake() {
    // Without a level manager (an object built alone) the play is the regular one.
    const bool dunkGameMode = LevelManager::Instance && LevelManager::Instance->dunkGameMode;
    gameObject().SetActive(dunkGameMode == toEnableOnDunkMode);
}
