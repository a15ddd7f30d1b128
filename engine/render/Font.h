#pragma once
// A TrueType font baked into a glyph atlas on the CPU (FreeType), so text can be measured and
// laid out with no GL context; the atlas texture is uploaded by the renderer like any other.
//
// Metrics are stored at the atlas's em size and scaled to the requested font size (an em in
// canvas units). Codepoints outside the baked ranges draw as '?'.
//
// A font file is outside input: before FreeType sees it, the table directory must lie inside the
// file and every table must match its checksum, so a damaged or cut file is refused as a whole
// instead of drawing garbage; what FreeType itself finds wrong is refused the same way.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

class Assets;

class Font {
public:
    struct Glyph {
        // Quad corners relative to the pen on the baseline, y up, at the atlas em size.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas uvs, v up (0 = bottom row).
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    // The interface font, a file of the shipped data.
    static constexpr std::string_view kDefaultFile = "fonts/DejaVuSans-Bold.ttf";

    // Throws AssetError "<path>: <what is wrong>" when the file is missing, unreadable or not a
    // usable font.
    static std::shared_ptr<Font> FromFile(const std::string& path);
    // The same, but null after logging that line.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The interface font: the one LoadDefault set, else kDefaultFile of the data found beside the
    // binary, loaded on first use. Null (after one logged line) when it cannot be loaded.
    static std::shared_ptr<Font> Default();
    // Makes kDefaultFile of `assets` the interface font (the game's --assets folder). Returns it,
    // or null after logging why not.
    static std::shared_ptr<Font> LoadDefault(const Assets& assets);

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

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    Font() = default;
    // Throws AssetError naming the file.
    void Bake(std::vector<unsigned char> data);
    [[noreturn]] void Fail(std::string_view what) const;

    std::string sourcePath;
    std::vector<unsigned char> fontData;  // FreeType reads the face from these bytes in place
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;  // kept for kerning
    float atlasEm = 0.0f;
    float fontScale = 0.0f;
    float ascentPx = 0.0f, descentPx = 0.0f, lineGapPx = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs;
    mutable std::unordered_map<std::uint64_t, float> kernCache;
    std::shared_ptr<Texture> atlasTexture;
};

}  // namespace engine
