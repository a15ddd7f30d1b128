// Fonts are outside input: the shipped font bakes the glyphs the game draws, and a damaged,
// empty or cut file is one error naming it, never a crash (these run under AddressSanitizer).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Assets.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "tests/support/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using testfiles::ReadFile;

const fs::path kShippedFont = fs::path(DD_SOURCE_DIR) / "data" / Font::kDefaultFile;

std::uint32_t U32(const std::string& d, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(d[at + i]);
    return v;
}

struct Table {
    std::string tag;
    std::size_t record, offset, length;
};

std::vector<Table> Tables(const std::string& d) {
    std::vector<Table> tables;
    const std::size_t count = static_cast<unsigned char>(d[4]) << 8 | static_cast<unsigned char>(d[5]);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        tables.push_back({d.substr(record, 4), record, U32(d, record + 8), U32(d, record + 12)});
    }
    return tables;
}

// Rewrites every table's checksum in the directory, so that damage inside the tables reaches
// FreeType instead of being stopped by the checksum.
void FixChecksums(std::string& d) {
    for (const Table& t : Tables(d)) {
        std::uint32_t sum = 0;
        for (std::size_t w = 0; w < t.length; w += 4) {
            std::uint32_t word = 0;
            for (std::size_t b = 0; b < 4; ++b) {
                const bool adjustment = t.tag == "head" && w == 8;
                word = word << 8 |
                       ((w + b < t.length && !adjustment) ? static_cast<unsigned char>(d[t.offset + w + b]) : 0);
            }
            sum += word;
        }
        for (std::size_t b = 0; b < 4; ++b) d[t.record + 4 + b] = static_cast<char>(sum >> (24 - 8 * b));
    }
}

// Changes `count` bytes of the table at spread, repeatable places (a small linear congruential
// generator), skipping head's whole-file adjustment, which no checksum covers.
void Damage(std::string& d, const Table& t, std::uint32_t seed, int count) {
    std::uint32_t state = seed * 2654435761u + 1;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        std::size_t at = t.offset + (state >> 8) % t.length;
        if (t.tag == "head" && at - t.offset >= 8 && at - t.offset < 12) at += 4;
        d[at] = static_cast<char>(d[at] ^ (1 + (state & 0x7F)));
    }
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        whole = ReadFile(kShippedFont);
        ASSERT_GT(whole.size(), 100000u) << kShippedFont;
        folder = fs::temp_directory_path() / ("dunkdash-font-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    const Table& Find(const std::string& tag) const {
        static const std::vector<Table> tables = Tables(whole);
        for (const Table& t : tables) {
            if (t.tag == tag) return t;
        }
        throw std::runtime_error("no table " + tag);
    }

    // Writes `bytes` as a font file and expects one error that names it.
    void ExpectRefused(const std::string& name, const std::string& bytes) {
        const fs::path file = folder / (name + ".ttf");
        std::ofstream(file, std::ios::binary) << bytes;
        try {
            Font::FromFile(file.string());
            ADD_FAILURE() << name << " loaded";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }

    std::string whole;
    fs::path folder;
};

}  // namespace

TEST_F(FontTest, TheShippedFontBakesTheGlyphsTheGameDraws) {
    const std::shared_ptr<Font> font = Font::FromFile(kShippedFont.string());
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->emSize(), 64.0f);
    EXPECT_GT(font->ascent(), 0.0f);
    EXPECT_LT(font->descent(), 0.0f);
    EXPECT_GE(font->lineGap(), 0.0f);
    for (const char32_t c :
         {U'A', U'g', U'0', U'?', U'\u00E9', U'\u00DF', U'\u03A9', U'\u0416', U'\u20AC', U'\u2026'}) {
        EXPECT_TRUE(font->Has(c)) << static_cast<std::uint32_t>(c);
    }
    // A codepoint outside the baked ranges draws as '?'.
    EXPECT_FALSE(font->Has(U'\u4E00'));
    EXPECT_EQ(&font->Find(U'\u4E00'), &font->Find(U'?'));

    // 'A' stands on the baseline, its advance is about two thirds of the em, and its box in the
    // atlas holds coverage while the padding around it is empty.
    const Font::Glyph& a = font->Find(U'A');
    EXPECT_NEAR(a.y0, 0.0f, 1.0f);
    EXPECT_GT(a.y1, 0.6f * 64.0f);
    EXPECT_NEAR(a.advance, 0.77f * 64.0f, 0.1f * 64.0f);
    const Texture& atlas = *font->atlas();
    const int left = static_cast<int>(a.u0 * atlas.width), right = static_cast<int>(a.u1 * atlas.width);
    const int top = static_cast<int>((1.0f - a.v1) * atlas.height),
              bottom = static_cast<int>((1.0f - a.v0) * atlas.height);
    EXPECT_EQ(right - left, static_cast<int>(a.x1 - a.x0));
    EXPECT_EQ(bottom - top, static_cast<int>(a.y1 - a.y0));
    float inside = 0.0f;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) inside += atlas.GetPixel(x, y).a;
    }
    EXPECT_GT(inside / ((right - left) * (bottom - top)), 0.2f);
    EXPECT_EQ(atlas.GetPixel(left - 2, top + 1).a, 0.0f);

    // The font's kerning pulls "AV" together and leaves "HH" alone.
    EXPECT_LT(font->Kerning(U'A', U'V'), 0.0f);
    EXPECT_EQ(font->Kerning(U'H', U'H'), 0.0f);
}

TEST_F(FontTest, TheInterfaceFontIsTheShippedOne) {
    const std::shared_ptr<Font> font = Font::LoadDefault(Assets(fs::path(DD_SOURCE_DIR) / "data"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::Default(), font);
    EXPECT_EQ(fs::path(font->path()).lexically_normal(), kShippedFont.lexically_normal());

    // A data folder without the font keeps the one there is and names the missing file.
    EXPECT_EQ(Font::LoadDefault(Assets(folder)), nullptr);
    EXPECT_EQ(Font::Default(), font);
}

TEST_F(FontTest, EmptyCutAndDamagedFilesAreRefusedWithTheFileNamed) {
    ExpectRefused("empty", "");
    ExpectRefused("header", whole.substr(0, 3));
    ExpectRefused("directory", whole.substr(0, 40));
    for (const std::size_t keep : {std::size_t{4096}, whole.size() / 2, whole.size() - 8}) {
        ExpectRefused("cut" + std::to_string(keep), whole.substr(0, keep));
    }
    ExpectRefused("text", std::string(2000, 'x'));

    // Twenty changed bytes in each table the reader relies on; the crash stb_truetype had was
    // one of these in its glyph lookup.
    for (const char* tag : {"cmap", "glyf", "loca", "hmtx", "hhea", "maxp", "head", "kern", "GPOS", "OS/2"}) {
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            std::string damaged = whole;
            Damage(damaged, Find(tag), seed, 20);
            ExpectRefused(std::string("damaged-") + (tag[2] == '/' ? "OS2" : tag) + "-" + std::to_string(seed),
                          damaged);
        }
    }
    // A table record pointing past the end of the file.
    std::string moved = whole;
    const Table& glyf = Find("glyf");
    for (std::size_t b = 0; b < 4; ++b) moved[glyf.record + 8 + b] = '\x7F';
    ExpectRefused("moved-table", moved);
}

TEST_F(FontTest, DamageBehindValidChecksumsIsRefusedOrDrawnButNeverACrash) {
    // FreeType itself meets the damage here: either it refuses the font with the file named, or
    // the font bakes and lays out text like any other.
    int refused = 0, loaded = 0;
    for (const char* tag : {"cmap", "glyf", "loca", "hmtx", "hhea", "maxp", "head", "kern"}) {
        for (const std::uint32_t seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(std::string(tag) + " seed " + std::to_string(seed));
            std::string damaged = whole;
            Damage(damaged, Find(tag), seed, 20);
            FixChecksums(damaged);
            const fs::path file = folder / "checksummed.ttf";
            std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
            try {
                const std::shared_ptr<Font> font = Font::FromFile(file.string());
                const TextLayout laid = TextLayout::Build(
                    *font, RichText::Parse("AVa Wave \u00E9t\u00E9 \u20AC?", glm::vec4(1.0f)), 40.0f,
                    TextAnchor::MiddleCenter, glm::vec2(0.0f), glm::vec2(800.0f, 200.0f));
                EXPECT_FALSE(laid.quads.empty());
                ++loaded;
            } catch (const AssetError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
                ++refused;
            }
        }
    }
    EXPECT_EQ(refused + loaded, 24);
}
