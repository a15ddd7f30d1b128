/*
 * Turns parsed rich text into positioned quads in two passes. The first walks the runs with a pen
 * per line, leaving quads relative to their line's left edge and baseline while recording widths
 * and largest sizes. The second adds up line heights, then shifts each line's quads by its
 * alignment offset and baseline. The shift has to wait because centring needs the finished width
 * and the total height.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {

TextLayout TextLayout::Build(const Font& font, const ParsedRichText& text, float fontSize, TextAnchor alignment,
                             glm::vec2 boxMin, glm::vec2 boxSize, float lineSpacing) {
    TextLayout out;
    Build(out, font, text, fontSize, alignment, boxMin, boxSize, lineSpacing);
    return out;
}

void TextLayout::Build(TextLayout& out, const Font& font, const ParsedRichText& text, float fontSize,
                       TextAnchor alignment, glm::vec2 boxMin, glm::vec2 boxSize, float lineSpacing) {
    out.quads.clear();
    out.lines.clear();
    out.size = glm::vec2(0.0f);
    // A font without a positive em size is measured with 1, which keeps the divisions below from
    // dividing by zero.
    const float em = font.emSize() > 0.0f ? font.emSize() : 1.0f;
    // First the glyphs of each line from its own pen, then every line moved to its place.
    out.lines.emplace_back();
    char32_t previous = 0;
    for (const RichTextRun& run : text.runs) {
        const float size = run.size > 0.0f ? run.size : fontSize * run.sizeScale;
        const float k = size / em;
        Line* line = &out.lines.back();
        line->emMax = std::max(line->emMax, size);
        if (run.sprite >= 0) {
            const float side = size * kSpriteScale;
            const float bottom = font.descent() * k * 0.35f;
            Quad q;
            q.min = {line->width + size * 0.04f, bottom};
            q.max = q.min + glm::vec2(side);
            q.color = run.color;
            q.sprite = run.sprite;
            out.quads.push_back(q);
            // The margins are 0.04 of the size on both sides: at size 100 the picture spans 4 to
            // 99 and the pen moves 103.
            line->width += side + size * 0.08f;
            previous = 0;
            continue;
        }
        for (char32_t cp : text.TextOf(run)) {
            if (cp == U'\n') {
                // The new line starts with the current run's size, so a blank line still has
                // height. The push may move the array, so `line` is fetched again.
                out.lines.push_back({out.quads.size(), 0.0f, size});
                line = &out.lines.back();
                previous = 0;
                continue;
            }
            if (cp == U'\r') continue;
            if (previous) line->width += font.Kerning(previous, cp) * k;
            const Font::Glyph& g = font.Find(cp);
            // A glyph with no area, such as a space, adds no quad but still advances the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                Quad q;
                q.min = {line->width + g.x0 * k, g.y0 * k};
                q.max = {line->width + g.x1 * k, g.y1 * k};
                q.uvMin = {g.u0, g.v0};
                q.uvMax = {g.u1, g.v1};
                q.color = run.color;
                out.quads.push_back(q);
            }
            line->width += g.advance * k;
            previous = cp;
        }
    }
    // Line heights from the font's own spacing at each line's largest size.
    const float lineFactor = (font.ascent() - font.descent() + font.lineGap()) / em;
    float height = 0.0f;
    for (Line& line : out.lines) {
        // A line no run has sized, as with empty text, takes the base font size, so its height is
        // still counted.
        if (line.emMax <= 0.0f) line.emMax = fontSize;
        height += line.emMax * lineFactor * lineSpacing;
        out.size.x = std::max(out.size.x, line.width);
    }
    out.size.y = height;

    // Relies on TextAnchor listing its values row by row: LowerCenter is 7, giving column 1 and
    // row 2.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    float top = boxMin.y + boxSize.y;
    if (row == 1) top = boxMin.y + (boxSize.y + height) * 0.5f;
    if (row == 2) top = boxMin.y + height;
    float penTop = top;
    for (std::size_t l = 0; l < out.lines.size(); ++l) {
        const Line& line = out.lines[l];
        const float lineHeight = line.emMax * lineFactor * lineSpacing;
        // Spare height is split evenly above and below the glyphs. With size 40, ascent 0.8 em,
        // descent -0.2 em and a line height of 44, the baseline lies 2 + 32 = 34 below the line's
        // top.
        const float baseline = penTop - (lineHeight - line.emMax * (font.ascent() - font.descent()) / em) * 0.5f -
                               line.emMax * font.ascent() / em;
        float left = boxMin.x;
        if (column == 1) left = boxMin.x + (boxSize.x - line.width) * 0.5f;
        if (column == 2) left = boxMin.x + boxSize.x - line.width;
        const std::size_t end = l + 1 < out.lines.size() ? out.lines[l + 1].firstQuad : out.quads.size();
        for (std::size_t i = line.firstQuad; i < end; ++i) {
            out.quads[i].min += glm::vec2(left, baseline);
            out.quads[i].max += glm::vec2(left, baseline);
        }
        penTop -= lineHeight;
    }
}

// Only the size is kept, and neither the box, the alignment nor the colour affects it.
glm::vec2 TextLayout::Measure(const Font& font, std::string_view richText, float fontSize, float lineSpacing) {
    return Build(font, RichText::Parse(richText, glm::vec4(1.0f)), fontSize, TextAnchor::UpperLeft, glm::vec2(0.0f),
                 glm::vec2(0.0f), lineSpacing)
        .size;
}

}  // namespace engine
