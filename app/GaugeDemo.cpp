#include "app/GaugeDemo.h"

#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/flow/LevelManager.h"
#include "game/player/Player.h"
#include "game/ui/SC_UIManager.h"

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
// Frames the run may take to reach the hoop (13 m at 7 m/s is under two seconds).
constexpr int kRunFrames = 300;

}  // namespace

void GaugeDemo::Update() {
    engine::Input* input = world().GetSystem<engine::Input>();
    SC_UIManager* ui = SC_UIManager::Instance;
    Player* player = Player::Instance();
    if (!input || !ui || !player || step == Step::Done) return;
    ++framesInStep;
    const glm::vec2 screen = engine::Renderer::Of(world()).drawableSize();
    const glm::vec2 low(screen.x * 0.5f, screen.y * 0.3f);
    switch (step) {
        case Step::WaitForLevel:
            if (LevelManager::Instance && !LevelManager::Instance->dunkGameMode) {
                engine::Log::Warning("gauge demo: this variant plays its dunks without the gauge");
                step = Step::Done;
                break;
            }
            input->Press(kRunFinger, low);
            step = Step::Started, framesInStep = 0;
            break;
        case Step::Started:
            if (framesInStep == 1) input->Release(kRunFinger, low);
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
                engine::Log::Info("gauge demo: gauge \"",
                                  ui->GetDunkGaugeCurrent() ? ui->GetDunkGaugeCurrent()->name : "", "\", pressed at ",
                                  ui->GetArrowValue());
                input->Press(kStopFinger, low);
                step = Step::Pressed, framesInStep = 0;
            } else if (framesInStep > kRunFrames) {
                engine::Log::Warning("gauge demo: no gauge came within ", kRunFrames, " frames of the run");
                step = Step::Done;
            }
            break;
        case Step::Pressed:
            if (framesInStep == 1) input->Release(kStopFinger, low);
            if (!ui->IsDunkGaugeWaiting()) {
                engine::Log::Info("gauge demo: the dunk is graded ", DunkGaugeValue::OutcomeWord(player->endState));
                step = Step::Done;
            } else if (framesInStep > 2) {
                engine::Log::Warning("gauge demo: the press did not stop the gauge");
                step = Step::Done;
            }
            break;
        case Step::Done: break;
    }
}
