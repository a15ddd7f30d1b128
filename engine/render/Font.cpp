#include "engine/render/Font.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The em size glyphs are baked at: interface text is drawn from about 20 to 120 canvas units,
// and 64 keeps the large titles sharp while mipmaps keep the small labels smooth.
constexpr float kAtlasEm = 64.0f;
// Empty pixels around each glyph so that lower mipmap levels do not bleed neighbours together.
constexpr int kPadding = 4;

// Latin with its accents (the localization's European languages), Greek, Cyrillic, and the
// typographic punctuation translations use.
constexpr std::pair<int, int> kRanges[] = {
    {0x20, 0x7E}, {0xA0, 0x17F}, {0x370, 0x3FF}, {0x400, 0x45F}, {0x2010, 0x2027}, {0x20AC, 0x20AC},
};

// Where Debian's fonts-dejavu-core puts its files.
constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// stb_truetype trusts its input: it follows the offset table and the table records without
// checking them against the size of the file, so a truncated or damaged file would be read past
// its end. The directory and every table it lists must lie inside the bytes we have.
bool TablesFit(const std::vector<unsigned char>& d, std::string& error) {
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(d[at]) << 8 | d[at + 1]; };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (d.size() < 12) {
        error = "not a TrueType font (" + std::to_string(d.size()) + " bytes)";
        return false;
    }
    std::size_t offset = 0;
    if (d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
        if (d.size() < 16) {
            error = "font collection header cut short";
            return false;
        }
        offset = u32(12);  // the first font of the collection
    }
    if (offset > d.size() || d.size() - offset < 12) {
        error = "font header lies outside the file";
        return false;
    }
    const std::size_t tables = u16(offset + 4);
    if ((d.size() - offset - 12) / 16 < tables) {
        error = "table directory cut short";
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = offset + 12 + 16 * i;
        const std::size_t at = u32(record + 8), length = u32(record + 12);
        if (at > d.size() || length > d.size() - at) {
            error = "table \"" + std::string(d.begin() + record, d.begin() + record + 4) + "\" cut short";
            return false;
        }
    }
    return true;
}

}  // namespace

Font::~Font() { delete static_cast<stbtt_fontinfo*>(info); }

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot open \"", path, "\"");
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<Font> font(new Font());
    font->sourcePath = path;
    std::string error;
    if (!font->Bake(std::move(data), error)) {
        Log::Error("Font: \"", path, "\": ", error);
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = Load(kDefaultFontPath);
    return font;
}

bool Font::Bake(std::vector<unsigned char> data, std::string& error) {
    fontData = std::move(data);
    auto* fi = new stbtt_fontinfo();
    info = fi;
    if (!TablesFit(fontData, error)) return false;
    const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
    if (offset < 0 || !stbtt_InitFont(fi, fontData.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    atlasEm = kAtlasEm;
    fontScale = stbtt_ScaleForMappingEmToPixels(fi, kAtlasEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(fi, &ascent, &descent, &gap);
    ascentPx = ascent * fontScale;
    descentPx = descent * fontScale;
    lineGapPx = gap * fontScale;

    int total = 0;
    for (const auto& [first, last] : kRanges) total += last - first + 1;
    std::vector<stbtt_packedchar> packed(total);
    std::vector<stbtt_pack_range> ranges;
    int at = 0;
    for (const auto& [first, last] : kRanges) {
        stbtt_pack_range r{};
        r.font_size = STBTT_POINT_SIZE(kAtlasEm);
        r.first_unicode_codepoint_in_range = first;
        r.num_chars = last - first + 1;
        r.chardata_for_range = packed.data() + at;
        at += r.num_chars;
        ranges.push_back(r);
    }
    // Grow the atlas until everything fits.
    std::vector<unsigned char> coverage;
    int width = 512, height = 512;
    bool fitted = false;
    while (!fitted && width <= 4096) {
        coverage.assign(static_cast<std::size_t>(width) * height, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), width, height, 0, kPadding, nullptr)) break;
        fitted = stbtt_PackFontRanges(&pc, fontData.data(), offset, ranges.data(), static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
        if (!fitted) (width == height ? width : height) *= 2;
    }
    if (!fitted) {
        error = "glyphs do not fit a 4096 x 4096 atlas";
        return false;
    }
    at = 0;
    for (const auto& [first, last] : kRanges) {
        for (int cp = first; cp <= last; ++cp, ++at) {
            const stbtt_packedchar& p = packed[at];
            // A codepoint the font lacks packs as an empty box with no advance; leave it out so
            // that Find falls back to '?'.
            if (cp != ' ' && cp != 0xA0 && p.xadvance == 0.0f) continue;
            if (cp > ' ' && stbtt_FindGlyphIndex(fi, cp) == 0) continue;
            Glyph g;
            g.x0 = p.xoff;
            g.x1 = p.xoff2;
            g.y0 = -p.yoff2;
            g.y1 = -p.yoff;
            g.u0 = static_cast<float>(p.x0) / width;
            g.u1 = static_cast<float>(p.x1) / width;
            g.v0 = 1.0f - static_cast<float>(p.y1) / height;
            g.v1 = 1.0f - static_cast<float>(p.y0) / height;
            g.advance = p.xadvance;
            glyphs.emplace(static_cast<char32_t>(cp), g);
        }
    }
    // White everywhere, coverage in alpha: text tints like any other picture.
    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    atlasTexture = Texture::FromPixels(width, height, std::move(rgba));
    atlasTexture->name = sourcePath + " atlas";
    atlasTexture->repeat = false;
    return true;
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
    const float k = stbtt_GetCodepointKernAdvance(static_cast<const stbtt_fontinfo*>(info), static_cast<int>(left),
                                                  static_cast<int>(right)) * fontScale;
    kernCache.emplace(key, k);
    return k;
}

}  // namespace engine
