#pragma once
// A label: rich text (RichText.h: colours, sizes, the inline <sprite index=0> coin) aligned in
// its rectangle, tinted by `color`.
//
// Shrink to fit: a label with `shrinkToFit` whose text would overflow its rectangle at
// `fontSize` (wider, or taller over its lines) is drawn at the largest size that fits, but never
// below `minFontSize`. A screen is laid out for its shortest language and its labels shrink for
// the longer ones; a text that fits keeps `fontSize`, so labels never grow.
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48.0f;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    std::shared_ptr<Font> font;  // null: Font::Default()
    bool shrinkToFit = false;
    float minFontSize = 24.0f;  // canvas units; the floor of shrinking (never above fontSize)

    // Labels let touches through to what they lie on (the button under its caption).
    Text() { raycastTarget = false; }
    void Draw(UiDrawList& list, const UiDrawContext& context) const override;

    // The size the text is drawn at in a rectangle of `boxSize` canvas units.
    float FittedFontSize(glm::vec2 boxSize) const;
    // The same in the label's own rectangle (fontSize without a RectTransform).
    float FittedFontSize() const;

private:
    // The text parsed against the opaque colour, kept while both stay; parsed again into the same
    // room when either changes.
    const ParsedRichText& Parsed() const;

    mutable std::string parsedText;
    mutable glm::vec3 parsedTint{-1.0f};
    mutable bool parsed = false;
    mutable ParsedRichText runs;
    // The last fit, so a label that does not change is measured once, not every frame; `trial`
    // is the room its trial layouts are made in.
    struct Fit {
        std::string text;
        glm::vec2 box{-1.0f};
        float fontSize = 0.0f, minFontSize = 0.0f, lineSpacing = 0.0f;
        const Font* font = nullptr;
        float size = 0.0f;
        TextLayout trial;
    };
    mutable Fit lastFit;
    // The layout drawn last, kept while the label and its rectangle stay as they are, so a steady
    // label draws without laying itself out every frame; a label whose text changes (a timer, a
    // counter) is laid out again into the same room, which does not allocate either.
    struct Drawn {
        std::string text;
        glm::vec2 box{-1.0f};
        glm::vec3 tint{-1.0f};
        float fontSize = 0.0f, lineSpacing = 0.0f;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        const Font* font = nullptr;
        TextLayout layout;
    };
    mutable Drawn drawn;
};

}  // namespace engine
