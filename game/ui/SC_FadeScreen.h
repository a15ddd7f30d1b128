#pragma once
// The full-screen colour that every transition between screens passes through. It is driven by
// the screen manager, never by name: it stays out of the manager's list, so that hiding every
// listed screen under a black screen leaves the screen black.
//
// A fade covers the screen with its content switched on, and an image drawn over everything that
// takes every touch while it shows; a fade-in ends with the content switched off again.
#include <glm/vec4.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "game/ui/SC_UI_Screen.h"

class SC_FadeScreen : public SC_UI_Screen {
public:
    // Scene data: the shape of every fade, normalised time 0..1 to cover 0..1 (the alpha of a
    // fade-out, one minus that of a fade-in). Without keys a fade runs linearly.
    engine::AnimationCurve ac_fadeScreen;

    static void VisitFields(SC_FadeScreen& s, engine::FieldVisitor& f);

    // On real time, so a frozen or slowed game still fades. Each ends at its final alpha on the
    // frame its duration is reached (the first frame for a duration of 0 or less): a fade-out
    // leaves the screen covered until a fade-in, a fade-in switches the content off.
    engine::Co FadeOut(float _f_duration, glm::vec4 _color);
    engine::Co FadeIn(float _f_duration, glm::vec4 _color);

    // The cover of the fade at `progress` (0..1 of its duration): the curve's value, clamped to
    // 0..1 so that an overshooting curve draws no alpha out of range.
    float Cover(float progress) const;

    // Finds the image of the content after the base has found the content; a content without
    // one is a fault of the scene file, named with the screen.
    void Awake() override;

protected:
    engine::Handle<engine::Image> img_fade;

private:
    engine::Co Fade(float duration, glm::vec4 colour, bool out);
};
