#pragma once
// The rich-text markup of labels: <color=#RRGGBB> (also #RGB, #RRGGBBAA, and the names red,
// green, blue, white, black, yellow, orange, purple, grey) ... </color>, <size=N> or <size=N%>
// ... </size>, <sprite index=N> (an inline picture; index 0 is the coin), and <b>, <i>, <u> with
// their closing tags, which are accepted and ignored (the game's font is already bold). A tag that
// is not one of these is shown as typed, so a stray '<' in a translation is never lost.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct RichTextRun {
    std::u32string text;  // empty for a sprite
    glm::vec4 color{1.0f};
    float size = 0.0f;       // font size of this run; 0 = the label's size
    float sizeScale = 1.0f;  // times the label's size, when `size` is 0
    int sprite = -1;         // >= 0: this run is the inline picture of that index
};

class RichText {
public:
    // Runs in reading order; '\n' stays in the text of its run. Invalid UTF-8 bytes become U+FFFD.
    static std::vector<RichTextRun> Parse(std::string_view utf8, glm::vec4 baseColor);
    // The text with every recognised tag removed (sprites dropped).
    static std::string StripTags(std::string_view utf8);
    static std::u32string DecodeUtf8(std::string_view utf8);
    static std::string EncodeUtf8(std::u32string_view text);
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is none of these.
    static bool ParseColor(std::string_view text, glm::vec4& out);
};

}  // namespace engine
