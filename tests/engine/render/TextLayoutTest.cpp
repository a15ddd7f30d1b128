// Text layout with the shipped font: the nine alignments place each line where they should, lines
// stack by the font's spacing, rich-text colours reach their glyphs, and the inline coin sits in
// the line like a character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        if (!font) GTEST_SKIP() << "the shipped font data/fonts/DejaVuSans-Bold.ttf is missing";
    }
    TextLayout Lay(std::string_view text, TextAnchor anchor, float size = 40.0f) const {
        return TextLayout::Build(*font, RichText::Parse(text, glm::vec4(1.0f)), size, anchor, boxMin, boxSize);
    }
    std::shared_ptr<Font> font;
    const glm::vec2 boxMin{100.0f, 50.0f};
    const glm::vec2 boxSize{800.0f, 400.0f};
};

TEST_F(TextLayoutTest, EachAlignmentShiftsEveryLineByItsOwnSlack) {
    // Two lines of different widths: each one is aligned on its own.
    const char* text = "Dunk\nPerfect dunk!";
    const TextLayout reference = Lay(text, TextAnchor::UpperLeft);
    ASSERT_EQ(reference.lines.size(), 2u);
    ASSERT_LT(reference.lines[0].width, reference.lines[1].width);
    const std::size_t firstLineQuads = 4;                    // "Dunk"
    ASSERT_EQ(reference.quads.size(), firstLineQuads + 12);  // "Perfect dunk!" without the space

    // Upper left: the first glyph starts at the box's left edge (plus its bearing), the block's
    // top at the box's top.
    EXPECT_NEAR(reference.quads[0].min.x, boxMin.x, 40.0f * 0.15f);
    const float topOfBlock = boxMin.y + boxSize.y;
    EXPECT_LT(reference.quads[0].max.y, topOfBlock);
    EXPECT_GT(reference.quads[0].max.y, topOfBlock - 40.0f * 0.5f);

    const float height = reference.size.y;
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(anchor);
        const TextLayout laid = Lay(text, static_cast<TextAnchor>(anchor));
        ASSERT_EQ(laid.quads.size(), reference.quads.size());
        const float column = (anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
        const float rowShift = (anchor / 3 == 0)   ? 0.0f
                               : (anchor / 3 == 1) ? -(boxSize.y - height) * 0.5f
                                                   : -(boxSize.y - height);
        for (std::size_t i = 0; i < laid.quads.size(); ++i) {
            const float slack = boxSize.x - reference.lines[i < firstLineQuads ? 0 : 1].width;
            EXPECT_NEAR(laid.quads[i].min.x - reference.quads[i].min.x, slack * column, 1e-3f) << "glyph " << i;
            EXPECT_NEAR(laid.quads[i].min.y - reference.quads[i].min.y, rowShift, 1e-3f) << "glyph " << i;
            EXPECT_FLOAT_EQ(laid.quads[i].max.x - laid.quads[i].min.x,
                            reference.quads[i].max.x - reference.quads[i].min.x);
        }
    }
}

TEST_F(TextLayoutTest, LinesStackByTheFontsSpacingAndScaleWithTheSize) {
    const TextLayout one = Lay("Hoop", TextAnchor::UpperLeft, 40.0f);
    const TextLayout two = Lay("Hoop\nHoop", TextAnchor::UpperLeft, 40.0f);
    const TextLayout big = Lay("Hoop", TextAnchor::UpperLeft, 80.0f);
    const float lineHeight = 40.0f * (font->ascent() - font->descent() + font->lineGap()) / font->emSize();
    EXPECT_NEAR(one.size.y, lineHeight, 1e-3f);
    EXPECT_NEAR(two.size.y, 2.0f * lineHeight, 1e-3f);
    EXPECT_NEAR(two.size.x, one.size.x, 1e-3f);
    ASSERT_EQ(two.quads.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(two.quads[i].min.y - two.quads[i + 4].min.y, lineHeight, 1e-3f);
    EXPECT_NEAR(big.size.x, one.size.x * 2.0f, 1e-3f);
    // Measure agrees with the layout.
    const glm::vec2 measured = TextLayout::Measure(*font, "Hoop\nHoop", 40.0f);
    EXPECT_NEAR(measured.x, two.size.x, 1e-3f);
    EXPECT_NEAR(measured.y, two.size.y, 1e-3f);
}

TEST_F(TextLayoutTest, RichTextColoursAndTheInlineCoin) {
    const TextLayout laid = Lay("<color=#FF0000>+5</color> <sprite index=0>12", TextAnchor::MiddleLeft);
    ASSERT_EQ(laid.quads.size(), 5u);  // '+', '5', the coin, '1', '2'
    EXPECT_EQ(laid.quads[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(laid.quads[1].color, glm::vec4(1, 0, 0, 1));
    const TextLayout::Quad& coin = laid.quads[2];
    EXPECT_EQ(coin.sprite, 0);
    EXPECT_EQ(laid.quads[3].color, glm::vec4(1));
    // Square, about an em tall, between the text before and after it.
    EXPECT_NEAR(coin.max.x - coin.min.x, coin.max.y - coin.min.y, 1e-4f);
    EXPECT_NEAR(coin.max.y - coin.min.y, 40.0f * TextLayout::kSpriteScale, 1e-3f);
    EXPECT_GT(coin.min.x, laid.quads[1].max.x);
    EXPECT_LT(coin.max.x, laid.quads[3].min.x);
    // A tag that is not markup is shown as typed.
    EXPECT_EQ(Lay("a<b", TextAnchor::UpperLeft).quads.size(), 3u);
    EXPECT_EQ(RichText::StripTags("<size=120%>x</size><sprite=0><nope>"), "x<nope>");
    // So is a size or an index that is no finite number.
    EXPECT_EQ(RichText::StripTags("<size=nan>a<size=inf%>b<sprite=1e9>c"), "<size=nan>a<size=inf%>b<sprite=1e9>c");
}

TEST_F(TextLayoutTest, GlyphUvsLieInsideTheAtlasAndMissingCodepointsFallBack) {
    const TextLayout laid = Lay("Ça va? Жж €", TextAnchor::UpperLeft);
    for (const TextLayout::Quad& q : laid.quads) {
        EXPECT_GE(q.uvMin.x, 0.0f);
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_GE(q.uvMin.y, 0.0f);
        EXPECT_LE(q.uvMax.y, 1.0f);
        EXPECT_LT(q.uvMin.x, q.uvMax.x);
        EXPECT_LT(q.uvMin.y, q.uvMax.y);
    }
    // A codepoint outside the baked ranges draws as '?'.
    const TextLayout odd = Lay("\xE2\x98\x83", TextAnchor::UpperLeft);  // U+2603, a snowman
    const TextLayout question = Lay("?", TextAnchor::UpperLeft);
    ASSERT_EQ(odd.quads.size(), 1u);
    EXPECT_EQ(odd.quads[0].uvMin, question.quads[0].uvMin);
}

TEST_F(TextLayoutTest, ParsedAndLaidOutAgainIntoTheSameRoomAsIfAfresh) {
    // A label keeps its parse and its layout and refills them when its text changes: each refill
    // must give what a fresh one gives, whatever the text before held (more runs, more lines,
    // more glyphs, or fewer).
    const char* texts[] = {
        "<color=red>12</color>\n<size=60>Level</size> <sprite index=0>3\nthird line",
        "9",
        "",
        "<size=50%>a<color=#00FF00>b<size=80>c</size>d</color>e</size>\n\nx",
        "Ça <sprite=0> va",
        "1",
    };
    ParsedRichText parsed;
    TextLayout laid;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        RichText::Parse(text, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), parsed);
        const ParsedRichText fresh = RichText::Parse(text, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        EXPECT_EQ(parsed.text, fresh.text);
        ASSERT_EQ(parsed.runs.size(), fresh.runs.size());
        for (std::size_t i = 0; i < fresh.runs.size(); ++i) {
            EXPECT_EQ(parsed.TextOf(parsed.runs[i]), fresh.TextOf(fresh.runs[i]));
            EXPECT_EQ(parsed.runs[i].color, fresh.runs[i].color);
            EXPECT_EQ(parsed.runs[i].size, fresh.runs[i].size);
            EXPECT_EQ(parsed.runs[i].sizeScale, fresh.runs[i].sizeScale);
            EXPECT_EQ(parsed.runs[i].sprite, fresh.runs[i].sprite);
        }
        TextLayout::Build(laid, *font, parsed, 40.0f, TextAnchor::MiddleCenter, boxMin, boxSize);
        const TextLayout once = TextLayout::Build(*font, fresh, 40.0f, TextAnchor::MiddleCenter, boxMin, boxSize);
        EXPECT_EQ(laid.size, once.size);
        ASSERT_EQ(laid.lines.size(), once.lines.size());
        for (std::size_t i = 0; i < once.lines.size(); ++i) {
            EXPECT_EQ(laid.lines[i].firstQuad, once.lines[i].firstQuad);
            EXPECT_EQ(laid.lines[i].width, once.lines[i].width);
        }
        ASSERT_EQ(laid.quads.size(), once.quads.size());
        for (std::size_t i = 0; i < once.quads.size(); ++i) {
            EXPECT_EQ(laid.quads[i].min, once.quads[i].min);
            EXPECT_EQ(laid.quads[i].max, once.quads[i].max);
            EXPECT_EQ(laid.quads[i].color, once.quads[i].color);
            EXPECT_EQ(laid.quads[i].sprite, once.quads[i].sprite);
        }
    }
}

TEST_F(TextLayoutTest, ABrokenFontFileIsRefusedWithoutReadingPastItsEnd) {
    // Empty, shorter than a header, and a real font cut short inside its table directory and
    // inside its tables: each is an error naming the file, never a read beyond the bytes.
    std::ifstream in(font->path(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 4096u);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dd_font_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const std::size_t keep : {std::size_t{0}, std::size_t{3}, std::size_t{20}, std::size_t{4096}}) {
        const std::filesystem::path file = folder / ("cut" + std::to_string(keep) + ".ttf");
        std::ofstream(file, std::ios::binary) << whole.substr(0, keep);
        EXPECT_EQ(Font::Load(file.string()), nullptr) << keep << " bytes";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
