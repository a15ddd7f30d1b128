#include "game/ui/StartScreen.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSystem.h"
#include "game/ui/SC_UIManager.h"

namespace {
constexpr const char* kParametersScreen = "Parameters";
}  // namespace

void StartScreen::VisitFields(StartScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("tap_to_play_message", s.tap_to_play_message);
    f.Field("has_starttimer", s.has_starttimer);
    f.Field("starttimer_duration", s.starttimer_duration);
    f.Field("starttimer_text", s.starttimer_text);
    f.Field("txt_bonusLevel", s.txt_bonusLevel);
}

void StartScreen::Start() { ShowLabel(starttimer_text, false); }

void StartScreen::ShowLabel(const engine::Handle<engine::Text>& label, bool shown) {
    if (engine::Text* t = label.Get()) t->gameObject().SetActive(shown);
}

engine::Co StartScreen::LaunchTimerCoroutine(std::function<void()> _action) {
    ShowLabel(tap_to_play_message, false);
    ShowLabel(starttimer_text, true);
    // Counted down by the frames' own lengths, so the count follows the game clock exactly as the
    // level that starts after it does.
    float t = static_cast<float>(starttimer_duration);
    while (t > 0.0f) {
        t -= world().time().deltaTime();
        if (t > 0.0f)
            if (engine::Text* label = starttimer_text.Get()) label->text = std::to_string(int(std::ceil(t)));
        co_await engine::NextFrame();
    }
    if (engine::Text* label = starttimer_text.Get()) label->text = kGoText;
    co_await engine::WaitForSeconds(kGoSeconds);
    ShowLabel(starttimer_text, false);
    ShowLabel(tap_to_play_message, true);
    if (_action) _action();
}

void StartScreen::OnClickShowParameters() { SC_UIManager::StaticShowScreen(true, kParametersScreen); }

void StartScreen::ShowBonusText(bool bonus) {
    engine::Text* label = txt_bonusLevel.Get();
    if (!label) return;
    engine::Transform& banner = label->transform();
    engine::TweenManager& tweens = engine::TweenSystem::Of(world());
    // Every build calls this: a pulse left from the last bonus level would otherwise stack on the
    // new one, or keep running on a hidden banner.
    tweens.Kill(&banner);
    banner.localScale = glm::vec3(1.0f);
    label->gameObject().SetActive(bonus);
    if (!bonus) return;
    tweens
        .To<glm::vec3>(
            &banner, [&banner] { return banner.localScale; }, [&banner](glm::vec3 s) { banner.localScale = s; },
            glm::vec3(kBonusPulseScale), kBonusPulseSeconds)
        .SetEase(kBonusPulseEase)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
