#include "engine/ui/Text.h"

namespace engine {

void Text::Draw(UiDrawList& list, const UiDrawContext& context) const {
    UiQuad q;
    if (text.empty() || !Placement(context, q) || q.color.a <= 0.0f) return;
    UiTextStyle style;
    style.font = font;
    style.fontSize = fontSize;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    list.AddText(text, q, style);
}

}  // namespace engine
