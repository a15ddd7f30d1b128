#pragma once
// Boots the game from the first scene: fixes the A/B variant, starts the publisher services,
// records the first launch, reports the variant, then loads "Gameplay" with "UI" added to it.
// It keeps its object alive across those loads, so the boot runs once per process.
#include "engine/core/Component.h"

class Loader : public engine::Component {
public:
    // Set once the scene loads have been asked for; LoadGameScene runs only once.
    bool gameLoaded = false;

    void LoadGameScene();

    void Awake() override;
    void Start() override;
};
