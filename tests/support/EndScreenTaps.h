#pragma once
// Collecting an ended level the way a player does: a tap on the end screen's collect button where
// it is drawn, or, when the triple offer stands in its place, on the offer's no-thanks once that
// has come (five game seconds later).
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"

namespace test_support {

// Where `button` is drawn, once it is shown, takes taps and has popped in to its size.
inline bool TappableAt(const engine::Button* button, glm::vec2& at) {
    if (!button || !button->gameObject().activeInHierarchy() || !button->interactable ||
        button->transform().localScale().x < 0.99f)
        return false;
    const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return false;
    glm::vec2 corners[4];
    rect->GetWorldCorners(corners);
    at = (corners[0] + corners[2]) * 0.5f;
    return true;
}

// Ticks frames of `frameTime` until the end screen offers a way to collect and taps it with
// `finger`; false when none came within `maxFrames`. The collection then runs.
inline bool TapCollect(engine::World& world, engine::Input& input, float frameTime, int finger = 70,
                       int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        const SC_UIManager* ui = SC_UIManager::Instance;
        const SC_EndScreen* end = ui ? ui->sc_endScreen.Get() : nullptr;
        glm::vec2 at;
        if (end && (TappableAt(end->Btn_Collect.Get(), at) || TappableAt(end->Btn_NoThanksTripleCollect.Get(), at))) {
            input.Press(finger, at);
            input.Release(finger, at);
            // The tap reaches the button in the frames that follow.
            for (int j = 0; j < 3 && !ui->IsCollecting(); ++j) world.Tick(frameTime);
            return ui->IsCollecting();
        }
        world.Tick(frameTime);
    }
    return false;
}

}  // namespace test_support
