#pragma once
// A shot circle: its object carries the trigger tagged "Shot" that makes the player shoot (the
// player reacts to the tag). It is removed once the player's final animation (dunk, trampoline
// dunk or shot) starts, and in the dunk-only variants it is hidden from the start.
#include "engine/core/Component.h"

class CircleShot : public engine::Component {
public:
    void Start() override;
    // From now on the circle goes when the player's final animation starts, if it is switched
    // on then (one still waiting to be placed stays for its wait); subscribes once. Start calls
    // it; the level manager calls it as it builds a circle to place later, so that placing it
    // subscribes nothing in the middle of play.
    void GoWithTheFinalAnimation();
    // The player's final animation has started.
    void Player_OnEndAnimationStarted();

private:
    bool listening = false;  // subscribed, and not gone yet
};
