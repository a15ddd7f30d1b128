#pragma once
// The demos that play the booted game to a moment by injected touches alone, so that a
// --screenshot taken a little later shows it:
//   "dunk"   a tap to play starts the level, a held finger pushed up runs the player straight into the
//            hoop, and the dunk plays out: the player hangs from the rim (a dunk-only variant's
//            gauge is stopped as below);
//   "gauge"  the same in a dunk-only variant (the driver picks fulldunk unless --variant says
//            otherwise): once the dunk's gauge swings, a new press stops the needle inside the
//            Perfect band, and the dial, the frozen needle and the outcome's label show;
//   "shot"   a tap to play starts the level; once its shot circle has come (level 3 has a spot for
//            one), a held finger steers the player onto it, re-aimed every frame, and the shot
//            plays out: the ball flies to the hoop in slow motion and the level is won;
//   "revive" the straight run of "dunk" into a defender on the line (level 4 has one), twice:
//            the first death loses the level, the end screen's collect button collects it, and
//            the second death of the streak opens the revive offer, which stays open over the
//            frozen court;
//   "settings" the start screen's settings button is tapped once it has popped in, and the
//            settings screen opens over the start screen;
//   "shop"   the same with the start screen's shop button: the skin shop opens on its first page.
// The log tells each step (the gauge, the value pressed, the grade, the level's result), so a
// headless run can be checked as well as looked at.
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

class SC_UIManager;

namespace engine {
class Input;
}

class PlayedDemo : public engine::Component {
public:
    enum class Moment { Dunk, Gauge, Shot, Revive, Settings, Shop };
    static constexpr float kStopValue = 0.92f;  // inside the Perfect band of every shipped gauge

    // The moment named by --demo, if it is one of these.
    static bool Parse(std::string_view name, Moment& moment);

    Moment moment = Moment::Dunk;

    void Start() override;
    void Update() override;

private:
    // Taps the end screen's collect button where it is drawn, once it has popped in.
    void TapCollect(engine::Input& input, const SC_UIManager& ui);
    enum class Step { WaitForLevel, Started, Running, Pressed, WaitForCircle, Steering, Ending, Collecting, Done };
    void SCUIManager_OnUiEndGame(bool isVictory);
    void Finish();
    // Shot: the finger from its anchor toward the circle on the court, as the run's steering reads it.
    void SteerTowardCircle(engine::Input& input, glm::vec2 anchor, float reach);
    // A first launch's consent dialog, accepted by a tap before anything else; true while it waits.
    bool AnswerConsent(engine::Input& input);

    Step step = Step::WaitForLevel;
    int framesInStep = 0;
    bool ended = false;
    bool shotStarted = false;
    bool won = false;
    bool rebuilt = false;         // the collected level has been built again
    glm::vec2 tapAt{0.0f};        // where the start screen's tap to play was pressed
    bool consentPressed = false;  // the finger is down on the consent dialog's accept button
};
