#include "game/ui/StartScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSystem.h"

void StartScreen::VisitFields(StartScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("txt_bonusLevel", s.txt_bonusLevel);
}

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
