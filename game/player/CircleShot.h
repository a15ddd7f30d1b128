#pragma once
// A shot circle: its object carries the trigger tagged "Shot" that makes the player shoot (the
// player reacts to the tag). It is removed once the player's final animation (dunk, trampoline
// dunk or shot) starts, and in the dunk-only variants it is hidden from the start.
#include "engine/core/Component.h"

class CircleShot : public engine::Component {
public:
    void Start() override;
    // The player's final animation has started.
    void Player_OnEndAnimationStarted();

private:
    bool listening = false;
};
