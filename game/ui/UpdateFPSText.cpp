/*
 * Rewrites the label on each update from the unscaled frame time; without a label it does nothing.
 */
#include "game/ui/UpdateFPSText.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/World.h"

void UpdateFPSText::VisitFields(UpdateFPSText& u, engine::FieldVisitor& f) { f.Field("text", u.text); }

std::string UpdateFPSText::Format(float seconds) {
    char digits[32];
    // The buffer's size bounds the output, so an overlong number is cut.
    std::snprintf(digits, sizeof digits, "%.4f", double(seconds));
    return digits;
}

void UpdateFPSText::Update() {
    if (engine::Text* label = text.Get()) label->text = Format(world().time().unscaledDeltaTime);
}
