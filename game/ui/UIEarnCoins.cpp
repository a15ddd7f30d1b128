/*
 * Awake settles which label to use, then Start launches a coroutine that moves the object and
 * fades that label frame by frame until EndAnim destroys the object.
 */
#include "game/ui/UIEarnCoins.h"

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

void UIEarnCoins::VisitFields(UIEarnCoins& e, engine::FieldVisitor& f) {
    f.Field("text", e.text);
    f.Field("riseDistance", e.riseDistance);
    f.Field("animationSeconds", e.animationSeconds);
}

void UIEarnCoins::Awake() {
    if (!text) text = engine::MakeHandle(GetComponent<engine::Text>());
}

void UIEarnCoins::Start() { StartCoroutine(Animate()); }

void UIEarnCoins::SetCoinsNumber(int coinsNb) {
    if (engine::Text* t = text.Get()) t->text = "+" + std::to_string(coinsNb) + " !";
}

void UIEarnCoins::EndAnim() { world().Destroy(gameObject()); }

engine::Co UIEarnCoins::Animate() {
    const engine::Time& time = world().time();
    const double start = time.unscaledTime;
    const glm::vec3 from = transform().localPosition();
    engine::Text* label = text.Get();
    const float alpha = label ? label->color.a : 1.0f;
    // With animationSeconds at 0 or less the body never runs, so nothing divides by zero and
    // EndAnim follows at once.
    for (float elapsed = 0.0f; elapsed < animationSeconds; elapsed = static_cast<float>(time.unscaledTime - start)) {
        const float t = elapsed / animationSeconds;
        transform().SetLocalPosition(
            from + glm::vec3(0.0f, riseDistance * engine::EvaluateEase(engine::Ease::OutQuad, t), 0.0f));
        // The handle is resolved anew each frame, as the label may go during a wait. Halfway, the
        // rise is 0.75 of riseDistance (60 of 80) while alpha still keeps 0.75.
        if (engine::Text* l = text.Get()) l->color.a = alpha * (1.0f - engine::EvaluateEase(engine::Ease::InQuad, t));
        co_await engine::NextFrame();
    }
    EndAnim();
}
