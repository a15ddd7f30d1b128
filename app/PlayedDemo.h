#pragma once
// The demos that play the booted game to a moment by injected touches alone, so that a
// --screenshot taken a little later shows it:
//   "dunk"   a touch starts the level, a held finger pushed up runs the player straight into the
//            hoop, and the dunk plays out: the player hangs from the rim (a dunk-only variant's
//            gauge is stopped as below);
//   "gauge"  the same in a dunk-only variant (the driver picks fulldunk unless --variant says
//            otherwise): once the dunk's gauge swings, a new press stops the needle inside the
//            Perfect band, and the dial, the frozen needle and the outcome's label show.
// The log tells each step (the gauge, the value pressed, the grade, the level's result), so a
// headless run can be checked as well as looked at.
#include <string_view>

#include "engine/core/Component.h"

class PlayedDemo : public engine::Component {
public:
    enum class Moment { Dunk, Gauge };
    static constexpr float kStopValue = 0.92f;  // inside the Perfect band of every shipped gauge

    // The moment named by --demo, if it is one of these.
    static bool Parse(std::string_view name, Moment& moment);

    Moment moment = Moment::Dunk;

    void Start() override;
    void Update() override;

private:
    enum class Step { WaitForLevel, Started, Running, Pressed, Ending, Done };
    void SCUIManager_OnUiEndGame(bool isVictory);
    void Finish();

    Step step = Step::WaitForLevel;
    int framesInStep = 0;
    bool ended = false;
    bool won = false;
};
