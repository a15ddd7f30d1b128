#pragma once
// `--demo gauge`: the booted level played to the dunk gauge by injected touches alone, in a
// dunk-only variant (the driver picks fulldunk unless --variant says otherwise): a touch starts
// the level, a held finger pushed up runs the player straight into the hoop, and once the dunk's
// gauge swings, a new press stops the needle inside the Perfect band. A --screenshot a little
// later shows the dial, the frozen needle and the outcome's label over the dunk.
#include "engine/core/Component.h"

class GaugeDemo : public engine::Component {
public:
    static constexpr float kStopValue = 0.92f;  // inside the Perfect band of every shipped gauge

    void Update() override;

private:
    enum class Step { WaitForLevel, Started, Running, Pressed, Done };
    Step step = Step::WaitForLevel;
    int framesInStep = 0;
};
