#pragma once
// `--demo gauge`: the booted level started by an injected touch, the dunk gauge shown for the
// player's distance to the hoop, and stopped by an injected press once the needle is in the
// Perfect band, so that a --screenshot a second or so later shows the dial, the frozen needle and
// the outcome's label. The stop goes through the gauge's own reading of the frame's presses.
#include "engine/core/Component.h"

class GaugeDemo : public engine::Component {
public:
    static constexpr float kStopValue = 0.92f;  // inside the Perfect band of every shipped gauge

    void Update() override;

private:
    enum class Step { WaitForLevel, Started, Swinging, Pressed, Done };
    Step step = Step::WaitForLevel;
    int framesInStep = 0;
};
