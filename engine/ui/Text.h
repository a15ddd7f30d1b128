#pragma once
// A label: rich text (RichText.h: colours, sizes, the inline <sprite index=0> coin) aligned in
// its rectangle, tinted by `color`.
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48.0f;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    std::shared_ptr<Font> font;  // null: Font::Default()

    // Labels let touches through to what they lie on (the button under its caption).
    Text() { raycastTarget = false; }
    void Draw(UiDrawList& list, const UiDrawContext& context) const override;
};

}  // namespace engine
