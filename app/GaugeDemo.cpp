#include "app/GaugeDemo.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/player/Player.h"
#include "game/ui/SC_UIManager.h"

namespace {

// Fingers of their own, so they never meet a real pointer's.
constexpr int kStartFinger = 90;
constexpr int kStopFinger = 91;
// Frames the level runs between its start and the gauge: the start screen has gone by then.
constexpr int kRunFrames = 12;

}  // namespace

void GaugeDemo::Update() {
    engine::Input* input = world().GetSystem<engine::Input>();
    SC_UIManager* ui = SC_UIManager::Instance;
    Player* player = Player::Instance();
    if (!input || !ui || !player) return;
    ++framesInStep;
    const glm::vec2 centre(100.0f, 100.0f);
    switch (step) {
        case Step::WaitForLevel:
            input->Press(kStartFinger, centre);
            step = Step::Started, framesInStep = 0;
            break;
        case Step::Started:
            if (framesInStep == 2) input->Release(kStartFinger, centre);
            if (framesInStep < kRunFrames) break;
            {
                const engine::GameObject* hoop = player->hoopPos.Get();
                const float distance = hoop ? glm::length(hoop->transform().position() - player->transform().position())
                                            : 0.0f;
                const std::string name = ui->EnableDunkGameJauge(distance, true);
                engine::Log::Info("gauge demo: gauge \"", name, "\" at ", distance, " m from the hoop, a sweep of ",
                                  ui->SweepSeconds(distance, true), " s");
            }
            step = Step::Swinging, framesInStep = 0;
            break;
        case Step::Swinging:
            // The press fed now is the frame's new press of the next frame, where the stop reads it.
            if (ui->GetArrowValue() >= kStopValue) {
                input->Press(kStopFinger, centre);
                step = Step::Pressed, framesInStep = 0;
            }
            break;
        case Step::Pressed:
            if (const auto stop = ui->TakeDunkGaugeStop(false)) {
                engine::Log::Info("gauge demo: stopped at ", stop->value, ": ",
                                  DunkGaugeValue::OutcomeWord(stop->endState));
                input->Release(kStopFinger, centre);
                step = Step::Done;
            }
            break;
        case Step::Done: break;
    }
}
