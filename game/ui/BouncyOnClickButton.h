#pragma once
// A bounce on a button's press: bound by the scene data to the button's click (or a switch's
// change), the object springs from kBounceScale back to its size with an elastic ease.
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

class BouncyOnClickButton : public engine::Component {
public:
    static constexpr float kBounceScale = 1.2f;
    static constexpr float kBounceSeconds = 0.4f;  // game seconds
    static constexpr engine::Ease kBounceEase = engine::Ease::OutElastic;

    // Stops the bounce under way (taps faster than a bounce restart it rather than pile up), sets
    // the scale to 1, then springs from kBounceScale back to 1.
    void OnClick_BouncyTransform();
};
