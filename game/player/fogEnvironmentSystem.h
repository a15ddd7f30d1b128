#pragma once
// The arena's fog: linear, clear up to 80 m from the camera and full at 130 m, where the run
// camera's far plane ends the picture, so the far stands fade out instead of being cut off. Set
// when the component starts, over whatever the scene's render settings gave.
#include "engine/core/Component.h"

class fogEnvironmentSystem : public engine::Component {
public:
    // World units from the camera.
    static constexpr float kFogStartDistance = 80.0f;
    static constexpr float kFogEndDistance = 130.0f;

    void Start() override;
};
