#pragma once
// A TrueType font baked into a glyph atlas on the CPU (stb_truetype), so text can be measured and
// laid out with no GL context; the atlas texture is uploaded by the renderer like any other.
//
// Metrics are stored at the atlas's em size and scaled to the requested font size (an em in
// canvas units). Codepoints outside the baked ranges draw as '?'.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Font {
public:
    struct Glyph {
        // Quad corners relative to the pen on the baseline, y up, at the atlas em size.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas uvs, v up (0 = bottom row).
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    // Null, with an error naming the file, when it is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    // DejaVu Sans Bold from fonts-dejavu-core, loaded once; null (and one error) when absent.
    static std::shared_ptr<Font> Default();

    const Glyph& Find(char32_t codepoint) const;
    bool Has(char32_t codepoint) const { return glyphs.count(codepoint) != 0; }
    // Pen adjustment between two neighbours, at the atlas em size.
    float Kerning(char32_t left, char32_t right) const;

    float emSize() const { return atlasEm; }
    // Above and below the baseline (descent is negative) and the gap between lines, at the em size.
    float ascent() const { return ascentPx; }
    float descent() const { return descentPx; }
    float lineGap() const { return lineGapPx; }
    const std::shared_ptr<Texture>& atlas() const { return atlasTexture; }
    const std::string& path() const { return sourcePath; }

    ~Font();

private:
    Font() = default;
    bool Bake(std::vector<unsigned char> data, std::string& error);

    std::string sourcePath;
    std::vector<unsigned char> fontData;
    void* info = nullptr;  // stbtt_fontinfo, kept for kerning
    float atlasEm = 0.0f;
    float fontScale = 0.0f;
    float ascentPx = 0.0f, descentPx = 0.0f, lineGapPx = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs;
    mutable std::unordered_map<std::uint64_t, float> kernCache;
    std::shared_ptr<Texture> atlasTexture;
};

}  // namespace engine
