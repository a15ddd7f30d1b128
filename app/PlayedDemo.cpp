#include "app/PlayedDemo.h"

#include "app/ButtonFinder.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/publisher/ConsentDialog.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/ScreenReviveOrSkip.h"

namespace {

// Fingers of their own, so they never meet a real pointer's.
constexpr int kRunFinger = 90;
constexpr int kStopFinger = 91;
// Frames between the start of the level and the press that runs: the start screen has gone.
constexpr int kStartFrames = 20;
// Frames over which the running finger is pushed up the screen, and how far each frame (of the
// screen's height): a straight run at full speed.
constexpr int kPushFrames = 10;
constexpr float kPushStep = 0.02f;
// Frames the run may take to reach the hoop (13 m at 7 m/s is under two seconds), and the dunk
// to end after it (a few seconds of slow motion).
constexpr int kRunFrames = 300;
constexpr int kEndFrames = 900;
// The shot circle comes 5 to 15 s after the level's start; the walk to it takes a few seconds.
constexpr int kCircleFrames = 1200;
constexpr int kSteerFrames = 600;
// How far the steering finger stands from its anchor, of the screen's height: well past the
// controller's leash, so the player runs at full speed wherever it points.
constexpr float kSteerReach = 0.1f;
constexpr const char* kShotTag = "Shot";
// Frames the collected level's start screen is given to fade in before the next start.
constexpr int kFadeInFrames = 60;
// Frames between two looks for the end screen's collect button.
constexpr int kTapEveryFrames = 30;
// Frames from the second death to the open offer (a second of real time, and some).
constexpr int kOfferFrames = 120;
// Frames before the settings button is tapped: it has popped in by then (its pop lasts 0.3 s).
constexpr int kSettingsFrames = 30;
constexpr const char* kConsentButton = "ConsentAccept";
constexpr const char* kStartButton = "TapToPlay";
constexpr const char* kSettingsButton = "Settings";
constexpr const char* kShopButton = "Shop";

}  // namespace

void PlayedDemo::TapCollect(engine::Input& input, const SC_UIManager& ui) {
    const SC_EndScreen* end = ui.sc_endScreen.Get();
    const engine::Button* button = end ? end->Btn_Collect.Get() : nullptr;
    if (!button || !button->gameObject().activeInHierarchy() || !button->interactable ||
        button->transform().localScale().x < 0.99f)
        return;
    glm::vec2 at;
    if (!app::WidgetCentre(button->gameObject(), at)) return;
    input.Press(kStopFinger, at);
    input.Release(kStopFinger, at);
}

bool PlayedDemo::Parse(std::string_view name, Moment& m) {
    if (name == "dunk") return m = Moment::Dunk, true;
    if (name == "gauge") return m = Moment::Gauge, true;
    if (name == "shot") return m = Moment::Shot, true;
    if (name == "revive") return m = Moment::Revive, true;
    if (name == "settings") return m = Moment::Settings, true;
    if (name == "shop") return m = Moment::Shop, true;
    return false;
}

void PlayedDemo::Start() {
    Listen(SC_UIManager::OnUiEndGame, &PlayedDemo::SCUIManager_OnUiEndGame);
    Listen(Basketter::OnShotStart, [this] { shotStarted = true; });
    Listen(GameManager::OnGameReset, [this] {
        rebuilt = true;
        framesInStep = 0;
    });
}

void PlayedDemo::SCUIManager_OnUiEndGame(bool isVictory) {
    ended = true;
    won = isVictory;
}

bool PlayedDemo::AnswerConsent(engine::Input& input) {
    if (!ConsentDialog::Pending()) return false;
    // The demo waits for the dialog to draw its button, then taps it: a press, a release.
    glm::vec2 at;
    if (!ConsentDialog::Instance || !ConsentDialog::Instance->isShown() ||
        !app::FindButton(world(), kConsentButton, at))
        return true;
    if (consentPressed) {
        input.Release(kRunFinger, at);
    } else {
        input.Press(kRunFinger, at);
    }
    consentPressed = !consentPressed;
    return true;
}

void PlayedDemo::Update() {
    engine::Input* input = world().GetSystem<engine::Input>();
    SC_UIManager* ui = SC_UIManager::Instance;
    Player* player = Player::Instance();
    if (!input || !ui || !player || step == Step::Done) return;
    if (AnswerConsent(*input)) return;
    ++framesInStep;
    const glm::vec2 screen = engine::Renderer::Of(world()).drawableSize();
    const glm::vec2 low(screen.x * 0.5f, screen.y * 0.3f);
    if (moment == Moment::Revive && step == Step::Running && !player->isAlive && !player->onDunk()) {
        if (ended) {
            // The first death of the streak: the level is lost; the end screen's collect button
            // (tapped once it has popped in) builds the same level again.
            engine::Log::Info("played demo: the player is knocked down, the level is lost");
            input->Release(kRunFinger, low);
            ended = rebuilt = false;
            step = Step::Collecting, framesInStep = 0;
        } else if (ScreenReviveOrSkip::Instance && ScreenReviveOrSkip::Instance->isOffering()) {
            engine::Log::Info("played demo: knocked down again, the revive offer is open");
            input->Release(kRunFinger, low);
            step = Step::Done;
        } else if (framesInStep > kRunFrames + kOfferFrames) {
            engine::Log::Warning("played demo: no revive offer came after the second death");
            step = Step::Done;
        }
        return;
    }
    switch (step) {
        case Step::Collecting:
            if (!rebuilt && !ui->IsCollecting() && framesInStep % kTapEveryFrames == 0) TapCollect(*input, *ui);
            // Frames count from the rebuild once it has come.
            if (rebuilt && framesInStep > kFadeInFrames) {
                step = Step::WaitForLevel, framesInStep = 0;
            } else if (!rebuilt && framesInStep > kEndFrames) {
                engine::Log::Warning("played demo: the lost level was not collected");
                step = Step::Done;
            }
            break;
        case Step::WaitForLevel:
            if (moment == Moment::Gauge && LevelManager::Instance && !LevelManager::Instance->dunkGameMode) {
                engine::Log::Warning("played demo: this variant plays its dunks without the gauge");
                step = Step::Done;
                break;
            }
            if (moment == Moment::Settings || moment == Moment::Shop) {
                const bool shop = moment == Moment::Shop;
                glm::vec2 at;
                if (framesInStep < kSettingsFrames ||
                    !app::FindButton(world(), shop ? kShopButton : kSettingsButton, at))
                    break;
                input->Press(kStopFinger, at);
                input->Release(kStopFinger, at);
                engine::Log::Info(shop ? "played demo: the shop button is tapped"
                                       : "played demo: the settings button is tapped");
                step = Step::Done;
                break;
            }
            // The start screen's tap to play, where it is drawn; the level starts at its release.
            if (!app::FindButton(world(), kStartButton, tapAt)) break;
            input->Press(kRunFinger, tapAt);
            step = Step::Started, framesInStep = 0;
            break;
        case Step::Started:
            if (framesInStep == 1) input->Release(kRunFinger, tapAt);
            if (moment == Moment::Shot && framesInStep == 1) {
                step = Step::WaitForCircle, framesInStep = 0;
                break;
            }
            if (framesInStep == kStartFrames) input->Press(kRunFinger, low);
            if (framesInStep > kStartFrames && framesInStep <= kStartFrames + kPushFrames)
                input->Move(kRunFinger,
                            low + glm::vec2(0.0f, screen.y * kPushStep * float(framesInStep - kStartFrames)));
            if (framesInStep > kStartFrames + kPushFrames) step = Step::Running, framesInStep = 0;
            break;
        case Step::Running:
            // The finger stays down through the dunk: only a new press is the stop. The press fed
            // now is the new press of the next frame, where the dunk reads it.
            if (ui->IsDunkGaugeWaiting() && ui->GetArrowValue() >= kStopValue) {
                engine::Log::Info("played demo: gauge \"",
                                  ui->GetDunkGaugeCurrent() ? ui->GetDunkGaugeCurrent()->name : "", "\", pressed at ",
                                  ui->GetArrowValue());
                input->Press(kStopFinger, low);
                step = Step::Pressed, framesInStep = 0;
            } else if (player->onDunk() && !(LevelManager::Instance && LevelManager::Instance->dunkGameMode)) {
                step = Step::Ending, framesInStep = 0;
            } else if (ended || framesInStep > kRunFrames) {
                engine::Log::Warning("played demo: the run ended before a dunk");
                step = Step::Done;
            }
            break;
        case Step::Pressed:
            if (framesInStep == 1) input->Release(kStopFinger, low);
            if (!ui->IsDunkGaugeWaiting()) {
                engine::Log::Info("played demo: the dunk is graded ", DunkGaugeValue::OutcomeWord(player->endState));
                step = Step::Ending, framesInStep = 0;
            } else if (framesInStep > 2) {
                engine::Log::Warning("played demo: the press did not stop the gauge");
                step = Step::Done;
            }
            break;
        case Step::WaitForCircle:
            if (world().FindWithTag(kShotTag)) {
                const glm::vec3 at = world().FindWithTag(kShotTag)->transform().position();
                engine::Log::Info("played demo: the shot circle is at (", at.x, ", ", at.z, ")");
                input->Press(kRunFinger, low);
                step = Step::Steering, framesInStep = 0;
            } else if (framesInStep > kCircleFrames) {
                engine::Log::Warning("played demo: no shot circle came in this level");
                step = Step::Done;
            }
            break;
        case Step::Steering:
            if (shotStarted) {
                engine::Log::Info("played demo: the player shoots from the circle");
                step = Step::Ending, framesInStep = 0;
            } else if (ended || framesInStep > kSteerFrames || !world().FindWithTag(kShotTag)) {
                engine::Log::Warning("played demo: the player did not reach the shot circle");
                step = Step::Done;
            } else {
                SteerTowardCircle(*input, low, screen.y * kSteerReach);
            }
            break;
        case Step::Ending:
            if (ended) {
                Finish();
            } else if (framesInStep > kEndFrames) {
                engine::Log::Warning("played demo: the dunk did not end the level");
                step = Step::Done;
            }
            break;
        case Step::Done: break;
    }
}

void PlayedDemo::SteerTowardCircle(engine::Input& input, glm::vec2 anchor, float reach) {
    // Up the screen is down the court (+z) and right is +x; re-aimed every frame, since the turn
    // would carry a player on a fixed heading past a 1 m circle.
    const glm::vec3 circle = world().FindWithTag(kShotTag)->transform().position();
    const glm::vec3 from = Player::Instance()->transform().position();
    const glm::vec2 toward(circle.x - from.x, circle.z - from.z);
    if (glm::length(toward) < 1e-4f) return;
    input.Move(kRunFinger, anchor + glm::normalize(toward) * reach);
}

void PlayedDemo::Finish() {
    if (engine::Input* input = world().GetSystem<engine::Input>()) input->Release(kRunFinger, {});
    const CharacterRig* rig = Player::Instance()->rig.Get();
    const bool hanging = rig && rig->isRagdoll() && rig->handsPinned();
    engine::Log::Info("played demo: the level is ", won ? "won" : "lost",
                      moment == Moment::Shot ? " by the shot"
                      : hanging              ? ", the player hangs from the rim"
                                             : "");
    step = Step::Done;
}
