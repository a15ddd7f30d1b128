#pragma once
// Places the glyphs and inline sprites of a rich text in a box, in canvas units (y up). Used to
// draw labels and to measure them; it needs only the font's CPU data.
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextAnchor.h"

namespace engine {

struct TextLayout {
    struct Quad {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 uvMin{0.0f}, uvMax{1.0f};
        glm::vec4 color{1.0f};
        int sprite = -1;  // >= 0: an inline picture, uvs over the whole picture
    };

    // Where a line's quads begin in `quads`, its width, and the largest font size on it, which
    // sets its height.
    struct Line {
        std::size_t firstQuad = 0;
        float width = 0.0f;
        float emMax = 0.0f;
    };

    std::vector<Quad> quads;
    std::vector<Line> lines;
    glm::vec2 size{0.0f};  // the widest line by the height of all lines

    // Sprites are square, an em tall minus a little, sitting slightly below the baseline like a
    // capital with a descender would.
    static constexpr float kSpriteScale = 0.95f;

    // `boxMin`/`boxSize` is the box the text is aligned in; lines break only at '\n'.
    static TextLayout Build(const Font& font, const ParsedRichText& text, float fontSize, TextAnchor alignment,
                            glm::vec2 boxMin, glm::vec2 boxSize, float lineSpacing = 1.0f);
    // The same into `out`, replacing what it held and reusing its room: a label laid out again
    // into its own layout allocates nothing once it has held that many glyphs and lines.
    static void Build(TextLayout& out, const Font& font, const ParsedRichText& text, float fontSize,
                      TextAnchor alignment, glm::vec2 boxMin, glm::vec2 boxSize, float lineSpacing = 1.0f);
    // Width and height the text needs at that size.
    static glm::vec2 Measure(const Font& font, std::string_view richText, float fontSize, float lineSpacing = 1.0f);
};

}  // namespace engine
