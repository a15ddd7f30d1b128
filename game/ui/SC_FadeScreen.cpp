/*
 * Fades the screen's image in a coroutine that works out the alpha each frame from the real time
 * elapsed, with one loop shared by both directions, so the frame rate changes only the number of
 * steps.
 */
#include "game/ui/SC_FadeScreen.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void SC_FadeScreen::VisitFields(SC_FadeScreen& s, engine::FieldVisitor& f) {
    SC_UI_Screen::VisitFields(s, f);
    f.Field("ac_fadeScreen", s.ac_fadeScreen);
}

void SC_FadeScreen::Awake() {
    SC_UI_Screen::Awake();
    engine::GameObject* parent = go_parent.Get();
    if (!parent) return;  // the base has named the missing content already
    img_fade = engine::MakeHandle(engine::Require(
        parent->GetComponent<engine::Image>(),
        "the fade screen \"" + gameObject().name + "\" needs an Image on its \"Parent\": add it to the UI scene file"));
}

float SC_FadeScreen::Cover(float progress) const {
    const float c = ac_fadeScreen.Length() > 0 ? ac_fadeScreen.Evaluate(progress) : progress;
    return std::clamp(c, 0.0f, 1.0f);
}

engine::Co SC_FadeScreen::FadeOut(float _f_duration, glm::vec4 _color) { return Fade(_f_duration, _color, true); }

engine::Co SC_FadeScreen::FadeIn(float _f_duration, glm::vec4 _color) { return Fade(_f_duration, _color, false); }

engine::Co SC_FadeScreen::Fade(float duration, glm::vec4 colour, bool out) {
    const double start = world().time().unscaledTime;
    ShowScreen(true);
    const auto paint = [this, colour](float alpha) {
        if (engine::Image* image = img_fade.Get()) image->color = glm::vec4(colour.r, colour.g, colour.b, alpha);
    };
    for (;;) {
        const double elapsed = world().time().unscaledTime - start;
        // Tested before the division, so a duration of 0 never divides; the negated form also ends
        // the loop when the duration is not a number.
        if (!(elapsed < duration)) break;
        // Without curve keys, 0.1 s into a 0.4 s fade gives a cover of 0.25: alpha 0.25 going out,
        // 0.75 coming in.
        const float c = Cover(static_cast<float>(elapsed / duration));
        paint(out ? c : 1.0f - c);
        co_await engine::NextFrame();
    }
    // The loop leaves before progress 1 is painted and the curve may end elsewhere, so the final
    // alpha is set outright.
    paint(out ? 1.0f : 0.0f);
    if (!out) ShowScreen(false);
}
