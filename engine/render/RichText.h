#pragma once
// The rich-text markup of labels: <color=#RRGGBB> (also #RGB, #RRGGBBAA, and the names red,
// green, blue, white, black, yellow, orange, purple, grey) ... </color>, <size=N> or <size=N%>
// ... </size>, <sprite index=N> (an inline picture; index 0 is the coin), and <b>, <i>, <u> with
// their closing tags, which are accepted and ignored (the game's font is already bold). A tag that
// is not one of these is shown as typed, so a stray '<' in a translation is never lost.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct RichTextRun {
    std::size_t first = 0, length = 0;  // its codepoints in the parse's text; none for a sprite
    glm::vec4 color{1.0f};
    float size = 0.0f;       // font size of this run; 0 = the label's size
    float sizeScale = 1.0f;  // times the label's size, when `size` is 0
    int sprite = -1;         // >= 0: this run is the inline picture of that index
};

// A parsed label: its runs, whose codepoints lie end to end in one string. Parsed again into the
// same object, it reuses the room it has, so a label whose text changes every frame (a timer, a
// counter) parses without allocating.
struct ParsedRichText {
    std::u32string text;
    std::vector<RichTextRun> runs;

    std::u32string_view TextOf(const RichTextRun& run) const {
        return std::u32string_view(text).substr(run.first, run.length);
    }
};

class RichText {
public:
    // Runs in reading order; '\n' stays in the text of its run. Invalid UTF-8 bytes become U+FFFD.
    static ParsedRichText Parse(std::string_view utf8, glm::vec4 baseColor);
    // The same into `out`, replacing what it held.
    static void Parse(std::string_view utf8, glm::vec4 baseColor, ParsedRichText& out);
    // The text with every recognised tag removed (sprites dropped).
    static std::string StripTags(std::string_view utf8);
    static std::u32string DecodeUtf8(std::string_view utf8);
    // Appends the codepoints of `utf8` to `out`.
    static void DecodeUtf8(std::string_view utf8, std::u32string& out);
    static std::string EncodeUtf8(std::u32string_view text);
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is none of these.
    static bool ParseColor(std::string_view text, glm::vec4& out);
};

}  // namespace engine
