#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {

// The em size glyphs are baked at: interface text is drawn from about 20 to 120 canvas units,
// and 64 keeps the large titles sharp while mipmaps keep the small labels smooth.
constexpr float kAtlasEm = 64.0f;
// Empty pixels around each glyph so that lower mipmap levels do not bleed neighbours together.
constexpr int kPadding = 4;
constexpr int kLargestAtlas = 4096;

// Latin with its accents (the localization's European languages), Greek, Cyrillic, and the
// typographic punctuation translations use.
constexpr std::pair<int, int> kRanges[] = {
    {0x20, 0x7E}, {0xA0, 0x17F}, {0x370, 0x3FF}, {0x400, 0x45F}, {0x2010, 0x2027}, {0x20AC, 0x20AC},
};

// FreeType's own texts for its error codes (its headers build the table when asked to).
const char* FreeTypeMessage(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
    static const struct {
        int code;
        const char* message;
    } messages[] =
#include FT_ERRORS_H
        for (const auto& m : messages) {
        if (m.message && m.code == error) return m.message;
    }
    return "unknown FreeType error";
}

std::uint32_t U16(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) << 8 | d[at + 1];
}
std::uint32_t U32(const std::vector<unsigned char>& d, std::size_t at) { return U16(d, at) << 16 | U16(d, at + 2); }

// The sfnt checks FreeType does not make: the directory and every table it lists lie inside the
// bytes we have, and each table sums to the checksum the directory records for it. A font edited
// by hand or damaged on the way fails the sum; FreeType alone would draw whatever the broken
// outlines say. Returns what is wrong, or an empty string.
std::string CheckTables(const std::vector<unsigned char>& d) {
    if (d.empty()) return "empty file";
    if (d.size() < 12) return "not a TrueType font (" + std::to_string(d.size()) + " bytes)";
    std::size_t offset = 0;
    if (d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
        if (d.size() < 16) return "font collection header cut short";
        offset = U32(d, 12);  // the first font of the collection
    }
    if (offset > d.size() || d.size() - offset < 12) return "font header lies outside the file";
    const std::uint32_t version = U32(d, offset);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */) {
        return "not a TrueType font (unknown version in the header)";
    }
    const std::size_t tables = U16(d, offset + 4);
    if (tables == 0) return "no tables";
    if ((d.size() - offset - 12) / 16 < tables) return "table directory cut short";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = offset + 12 + 16 * i;
        const std::string tag(d.begin() + static_cast<std::ptrdiff_t>(record),
                              d.begin() + static_cast<std::ptrdiff_t>(record + 4));
        const std::size_t at = U32(d, record + 8), length = U32(d, record + 12);
        if (at > d.size() || length > d.size() - at) return "table \"" + tag + "\" cut short";
        // Big-endian words, the last one padded with zeros; in "head" the whole-file adjustment
        // (bytes 8 to 11) counts as zero, since it is computed after this sum.
        std::uint32_t sum = 0;
        for (std::size_t w = 0; w < length; w += 4) {
            std::uint32_t word = 0;
            for (std::size_t b = 0; b < 4; ++b) {
                const bool adjustment = tag == "head" && w == 8;
                const unsigned char byte = (w + b < length && !adjustment) ? d[at + w + b] : 0;
                word = word << 8 | byte;
            }
            sum += word;
        }
        if (sum != U32(d, record + 4)) return "table \"" + tag + "\" is damaged (its checksum does not match)";
    }
    return {};
}

// The interface font, once chosen; a default made on first use when the game chose none.
std::shared_ptr<Font>& DefaultFont() {
    static std::shared_ptr<Font> font;
    return font;
}

}  // namespace

Font::~Font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

void Font::Fail(std::string_view what) const { throw AssetError(sourcePath + ": " + std::string(what)); }

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    const std::string bytes = Assets::ReadFile(path);
    std::shared_ptr<Font> font(new Font());
    font->sourcePath = path;
    font->Bake(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    try {
        return FromFile(path);
    } catch (const AssetError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<Font> Font::Default() {
    static bool tried = false;
    if (!DefaultFont() && !tried) {
        tried = true;
        DefaultFont() = Load(Assets(Assets::FindRoot("")).Resolve(kDefaultFile).string());
    }
    return DefaultFont();
}

std::shared_ptr<Font> Font::LoadDefault(const Assets& assets) {
    std::shared_ptr<Font> font = Load(assets.Resolve(kDefaultFile).string());
    if (font) DefaultFont() = font;
    return font;
}

void Font::Bake(std::vector<unsigned char> data) {
    fontData = std::move(data);
    if (const std::string wrong = CheckTables(fontData); !wrong.empty()) Fail(wrong);
    if (const FT_Error e = FT_Init_FreeType(&library))
        Fail(std::string("FreeType cannot start: ") + FreeTypeMessage(e));
    if (const FT_Error e = FT_New_Memory_Face(library, fontData.data(), static_cast<FT_Long>(fontData.size()), 0,
                                              &face)) {
        face = nullptr;
        Fail(FreeTypeMessage(e));
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) Fail("not an outline font");
    if (const FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kAtlasEm))) Fail(FreeTypeMessage(e));

    atlasEm = kAtlasEm;
    fontScale = kAtlasEm / static_cast<float>(face->units_per_EM);
    ascentPx = static_cast<float>(face->ascender) * fontScale;
    descentPx = static_cast<float>(face->descender) * fontScale;
    lineGapPx = static_cast<float>(face->height - (face->ascender - face->descender)) * fontScale;

    // Every glyph is rendered first, then packed, then copied into the atlas.
    struct Baked {
        char32_t codepoint;
        Glyph glyph;
        int width, height;
        std::vector<unsigned char> coverage;
    };
    std::vector<Baked> baked;
    for (const auto& [first, last] : kRanges) {
        for (int cp = first; cp <= last; ++cp) {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
            // A codepoint the font lacks is left out, so that Find falls back to '?'.
            if (index == 0) continue;
            char glyphName[24];
            std::snprintf(glyphName, sizeof glyphName, "glyph of U+%04X", static_cast<unsigned>(cp));
            // Unhinted: the outlines and advances at their true scale, as the layout measures them.
            if (const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
                Fail(glyphName + std::string(": ") + FreeTypeMessage(e));
            }
            const FT_GlyphSlot slot = face->glyph;
            // A damaged outline may claim any size; it is refused before a bitmap is made for it.
            constexpr FT_Pos kLargestGlyph = 16 * static_cast<FT_Pos>(kAtlasEm) * 64;  // 26.6 pixels
            if (std::abs(slot->metrics.width) > kLargestGlyph || std::abs(slot->metrics.height) > kLargestGlyph) {
                Fail(glyphName + std::string(" is far larger than its em"));
            }
            if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
                Fail(glyphName + std::string(": ") + FreeTypeMessage(e));
            }
            const FT_Bitmap& bitmap = slot->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows * bitmap.width != 0) {
                Fail(glyphName + std::string(" does not render as grey levels"));
            }
            Baked b{static_cast<char32_t>(cp), {}, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
            if (b.width > kLargestAtlas / 4 || b.height > kLargestAtlas / 4) {
                Fail(glyphName + std::string(" is larger than the atlas allows"));
            }
            b.coverage.resize(static_cast<std::size_t>(b.width) * b.height);
            for (int y = 0; y < b.height; ++y) {
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                std::copy(row, row + b.width, b.coverage.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
            }
            b.glyph.x0 = static_cast<float>(slot->bitmap_left);
            b.glyph.x1 = static_cast<float>(slot->bitmap_left + b.width);
            b.glyph.y1 = static_cast<float>(slot->bitmap_top);
            b.glyph.y0 = static_cast<float>(slot->bitmap_top - b.height);
            b.glyph.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;  // 16.16 pixels
            baked.push_back(std::move(b));
        }
    }
    if (baked.empty()) Fail("no glyph for any of the codepoints the game draws");

    // Grow the atlas until everything fits.
    std::vector<stbrp_rect> rects(baked.size());
    int width = 512, height = 512;
    bool fitted = false;
    while (!fitted && width <= kLargestAtlas) {
        for (std::size_t i = 0; i < baked.size(); ++i) {
            rects[i] = {};
            rects[i].id = static_cast<int>(i);
            rects[i].w = baked[i].width + 2 * kPadding;
            rects[i].h = baked[i].height + 2 * kPadding;
        }
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
        fitted = stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) != 0;
        if (!fitted) (width == height ? width : height) *= 2;
    }
    if (!fitted) Fail("glyphs do not fit a 4096 x 4096 atlas");

    // White everywhere, coverage in alpha: text tints like any other picture.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 3] = 0;
    for (const stbrp_rect& r : rects) {
        Baked& b = baked[static_cast<std::size_t>(r.id)];
        const int left = r.x + kPadding, top = r.y + kPadding;
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                rgba[(static_cast<std::size_t>(top + y) * width + left + x) * 4 + 3] =
                    b.coverage[static_cast<std::size_t>(y) * b.width + x];
            }
        }
        b.glyph.u0 = static_cast<float>(left) / width;
        b.glyph.u1 = static_cast<float>(left + b.width) / width;
        b.glyph.v0 = 1.0f - static_cast<float>(top + b.height) / height;
        b.glyph.v1 = 1.0f - static_cast<float>(top) / height;
        glyphs.emplace(b.codepoint, b.glyph);
    }
    atlasTexture = Texture::FromPixels(width, height, std::move(rgba));
    atlasTexture->name = sourcePath + " atlas";
    atlasTexture->repeat = false;
}

const Font::Glyph& Font::Find(char32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    if (auto it = glyphs.find(U'?'); it != glyphs.end()) return it->second;
    static const Glyph none;
    return none;
}

float Font::Kerning(char32_t left, char32_t right) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    if (auto it = kernCache.find(key); it != kernCache.end()) return it->second;
    float k = 0.0f;
    if (FT_HAS_KERNING(face)) {
        FT_Vector delta{};
        const FT_UInt l = FT_Get_Char_Index(face, left), r = FT_Get_Char_Index(face, right);
        if (l && r && FT_Get_Kerning(face, l, r, FT_KERNING_UNSCALED, &delta) == 0) {
            k = static_cast<float>(delta.x) * fontScale;
        }
    }
    kernCache.emplace(key, k);
    return k;
}

}  // namespace engine
