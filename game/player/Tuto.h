#pragma once
// A tutorial hint of the level: the level collects its hints after each build and hides them all
// when the player's dunk or shot begins. The dunk hint, which grows as the player approaches,
// derives from it.
#include "engine/core/Component.h"

class Tuto : public engine::Component {
public:
    // Hides the hint's object (it stays in the level until the level is discarded).
    virtual void Hide();
};
