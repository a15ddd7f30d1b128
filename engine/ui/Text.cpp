#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A size scales the whole layout but for runs of a fixed size (<size=40>), which a first pass
// may misjudge; a second and third pass settle them.
constexpr int kFitPasses = 3;
// Each pass aims this much under the exact fit, so rounding never leaves a hair of overflow.
constexpr float kFitMargin = 0.998f;

}  // namespace

const ParsedRichText& Text::Parsed() const {
    const glm::vec3 tint(color);
    if (!parsed || parsedText != text || parsedTint != tint) {
        RichText::Parse(text, glm::vec4(tint, 1.0f), runs);
        parsedText = text;
        parsedTint = tint;
        parsed = true;
    }
    return runs;
}

void Text::Draw(UiDrawList& list, const UiDrawContext& context) const {
    UiQuad q;
    if (text.empty() || !Placement(context, q) || q.color.a <= 0.0f) return;
    const std::shared_ptr<Font> f = font ? font : Font::Default();
    if (!f) return;
    const float size = FittedFontSize(q.size);
    // Runs are parsed against the opaque tint (see UiDrawList::AddText); only the alpha may
    // change without a new layout.
    const glm::vec3 tint(q.color);
    if (drawn.text != text || drawn.box != q.size || drawn.tint != tint || drawn.fontSize != size ||
        drawn.lineSpacing != lineSpacing || drawn.alignment != alignment || drawn.font != f.get()) {
        TextLayout::Build(drawn.layout, *f, Parsed(), size, alignment, glm::vec2(0.0f), q.size, lineSpacing);
        drawn.text = text;
        drawn.box = q.size;
        drawn.tint = tint;
        drawn.fontSize = size;
        drawn.lineSpacing = lineSpacing;
        drawn.alignment = alignment;
        drawn.font = f.get();
    }
    list.AddTextLayout(drawn.layout, *f, q);
}

float Text::FittedFontSize() const {
    const RectTransform* rt = rectTransform();
    return rt ? FittedFontSize(rt->size()) : fontSize;
}

float Text::FittedFontSize(glm::vec2 boxSize) const {
    if (!shrinkToFit || text.empty() || fontSize <= minFontSize) return fontSize;
    const std::shared_ptr<Font> f = font ? font : Font::Default();
    if (!f) return fontSize;
    if (lastFit.text == text && lastFit.box == boxSize && lastFit.fontSize == fontSize &&
        lastFit.minFontSize == minFontSize && lastFit.lineSpacing == lineSpacing && lastFit.font == f.get())
        return lastFit.size;

    float size = fontSize;
    for (int pass = 0; pass < kFitPasses && size > minFontSize; ++pass) {
        TextLayout::Build(lastFit.trial, *f, Parsed(), size, TextAnchor::UpperLeft, glm::vec2(0.0f), glm::vec2(0.0f),
                          lineSpacing);
        const glm::vec2 need = lastFit.trial.size;
        float ratio = 1.0f;
        if (need.x > boxSize.x) ratio = std::min(ratio, boxSize.x / need.x);
        if (need.y > boxSize.y) ratio = std::min(ratio, boxSize.y / need.y);
        if (ratio >= 1.0f) break;
        size = std::max(minFontSize, size * ratio * kFitMargin);
    }
    // Field by field: the text is copied into the room the last one left.
    lastFit.text = text;
    lastFit.box = boxSize;
    lastFit.fontSize = fontSize;
    lastFit.minFontSize = minFontSize;
    lastFit.lineSpacing = lineSpacing;
    lastFit.font = f.get();
    lastFit.size = size;
    return size;
}

}  // namespace engine
