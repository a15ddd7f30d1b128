#pragma once
// Turns the end of a character's dive clip ("EndDiveAnim") into OnDiveEnd, heard by the diver
// itself: each character has its own relay, beside its animator on the character's root.
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class DiveUtils : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::Event<> OnDiveEnd;

    void EndDiveAnim();

    void Awake() override;
};
