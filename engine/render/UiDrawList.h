#pragma once
// The interface's drawing for one frame: an immediate-mode list of textured triangles that the
// widgets fill each frame and the renderer draws over the 3D scene, then clears.
//
// Units are canvas units: the 1080 x 1920 portrait reference scaled to the screen (as a canvas
// scaler matching width and height halfway, on a log scale), origin at the bottom left, y up,
// like screen and touch positions. Rotations are degrees counter-clockwise about the pivot.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/TextAnchor.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle placed by its pivot; textured or plain.
struct UiQuad {
    glm::vec2 position{0.0f};  // where the pivot lands
    glm::vec2 size{100.0f};
    glm::vec2 pivot{0.5f};  // 0..1 inside the rectangle, (0, 0) = bottom left
    float rotation = 0.0f;
    glm::vec2 scale{1.0f};
    glm::vec4 color{1.0f};             // multiplies the texture; alpha included
    std::shared_ptr<Texture> texture;  // null: plain colour
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
};

enum class UiFillMethod { Horizontal, Vertical, Radial360 };

struct UiFill {
    UiFillMethod method = UiFillMethod::Radial360;
    float amount = 1.0f;  // 0..1
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int origin = 0;
    bool clockwise = true;  // radial only
};

struct UiTextStyle {
    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize = 48.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
};

class UiDrawList {
public:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    // A run of triangles with one texture and one clip rectangle.
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        bool clipped = false;
        glm::vec2 clipMin{0.0f}, clipMax{0.0f};
    };

    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    UiDrawList();

    // Canvas scale for a screen: how many screen pixels one canvas unit covers.
    static float ScaleFor(glm::vec2 screenPixels, glm::vec2 reference = kReferenceResolution, float match = 0.5f);
    // The renderer calls this each frame with the drawable size.
    void SetScreenSize(glm::vec2 screenPixels);
    float scaleFactor() const { return scale; }
    // The canvas in canvas units (1080 x 1920 on a 9:16 screen).
    glm::vec2 canvasSize() const { return canvas; }

    void AddQuad(const UiQuad& quad);
    void AddImage(const UiQuad& quad, const UiFill& fill);
    // Corners rounded with `radius` canvas units (clamped to half the shorter side).
    void AddRoundedRect(const UiQuad& quad, float radius);
    void AddCircle(glm::vec2 center, float radius, glm::vec4 color);
    // Rich text (see RichText.h) aligned inside the quad's rectangle, tinted by its colour.
    // Returns the size the text took.
    glm::vec2 AddText(std::string_view richText, const UiQuad& box, const UiTextStyle& style = {});
    // Places a layout made for the quad: TextLayout::Build in the quad's own frame (box from 0,
    // the quad's size) of runs parsed against its opaque tint, drawn from `font`'s atlas; the
    // quad's alpha fades it. A label that keeps its layout from frame to frame draws without
    // allocating.
    void AddTextLayout(const TextLayout& layout, const Font& font, const UiQuad& box);

    // Triangles already placed: `indices` (three a triangle) pick vertices of `vertices`. The
    // interface's canvases regroup their widgets' drawing by texture and hand it on through this.
    void AddTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices);

    // Everything added until the matching pop is cut to the rectangle (intersected with any
    // enclosing one): scroll views. Triangles wholly outside it are left out of the list, so a
    // long list (the league board's hundreds of rows) costs the list what its view shows, not
    // what it holds: its buffers stay the size of a screenful however long the list grows.
    void PushClipRect(glm::vec2 min, glm::vec2 max);
    void PopClipRect();

    // Inline pictures of <sprite index=N>; index 0 starts as the coin.
    void SetSprite(int index, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> sprite(int index) const;

    void Clear();
    bool empty() const { return indexList.empty(); }
    const std::vector<Vertex>& vertices() const { return vertexList; }
    const std::vector<std::uint32_t>& indices() const { return indexList; }
    const std::vector<Batch>& batches() const { return batchList; }

    // The part of the unit square a fill covers, as triangles (three points each), (0, 0) the
    // bottom left. Exposed for tests and for hit-testing filled images.
    static std::vector<glm::vec2> FillTriangles(const UiFill& fill);

private:
    // FillTriangles into `out` (cleared first), so a frame's fills can reuse one buffer.
    static void FillTrianglesInto(const UiFill& fill, std::vector<glm::vec2>& out);
    // Appends triangles given in the quad's unit square (0..1 both ways).
    void AddUnitTriangles(const UiQuad& quad, std::span<const glm::vec2> unitPoints);
    void AddUnitFan(const UiQuad& quad, glm::vec2 centre, std::span<const glm::vec2> ring);
    Batch& BatchFor(const std::shared_ptr<Texture>& texture);
    // Whether the box from `lo` to `hi` lies wholly outside the clip in force (none: never).
    bool OutsideClip(glm::vec2 lo, glm::vec2 hi) const;

    std::vector<Vertex> vertexList;
    std::vector<std::uint32_t> indexList;
    std::vector<Batch> batchList;
    std::vector<std::pair<glm::vec2, glm::vec2>> clipStack;
    std::vector<std::shared_ptr<Texture>> sprites;
    // Working space of the shape builders, kept between frames so that drawing the interface
    // does not allocate once the first frame has sized it.
    std::vector<glm::vec2> unitScratch, ringScratch;
    ParsedRichText textScratch;  // of AddText
    TextLayout layoutScratch;
    float scale = 1.0f;
    glm::vec2 canvas = kReferenceResolution;
};

}  // namespace engine
