#pragma once
// Turns the clip events of a character's dunk, shot and dribble into the game's calls. It sits on
// the character's root, beside the animator whose events it receives:
//   "DunkTime"          the hands reach the rim in the dunk clips      -> OnDunkTime
//   "ShotTime"          the ball leaves the hands in the shot clip     -> OnShootTime
//   "PlayReboundSound"  the ball meets the floor in the dribble clips  -> the sound "Rebound"
// The two events are class-wide: whoever waits for a dunk moment or a release hears that of any
// character, and the sequences subscribe only while their own jump or shot runs.
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class DunkUitles : public engine::Component, public engine::AnimationEventReceiver {
public:
    static inline engine::Event<> OnDunkTime;
    static inline engine::Event<> OnShootTime;

    // Played at a little under full volume, with a random pitch so a long dribble does not drone.
    static constexpr float kReboundVolume = 0.7f;

    void DunkTime();
    void ShotTime();
    // The dribble's bounce: heard only while a level is being played, not on the start screen
    // nor after the level's end.
    void PlayReboundSound();

    void Awake() override;
};
