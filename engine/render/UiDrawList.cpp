/*
 * Collects shapes, images and text as one indexed triangle list, split into batches by texture and
 * clip rectangle. The shape builders describe themselves as points in a unit square, which
 * AddUnitTriangles places on the canvas, tests against the clip and appends. Text is parsed and
 * laid out first, then enters the same path as one quad per glyph or picture. Triangles that are
 * already placed skip the mapping but share the clip test and batching. Batches keep the order of
 * the calls, so later shapes draw over earlier ones, and a clip applies only to what is added
 * while it is on the stack.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Math.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

using Math::PI;

// The unit square's boundary point in direction `angle` (radians, 0 = +x, counter-clockwise)
// seen from its centre.
glm::vec2 SquareEdge(float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    // Stretches the direction until its larger component reaches 0.5, the distance from the centre
    // to a side. At 45 degrees both components do, which gives the corner (1, 1).
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * t;
}

}  // namespace

UiDrawList::UiDrawList() { sprites.push_back(ProceduralTextures::Coin()); }

float UiDrawList::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending the logarithms makes a match of 0.5 the geometric mean of the two ratios. A 1080 x
    // 3840 screen has ratios 1 and 2, so the scale is about 1.41.
    return std::exp2(logW + (logH - logW) * Math::Clamp01(match));
}

void UiDrawList::SetScreenSize(glm::vec2 screenPixels) {
    scale = ScaleFor(screenPixels);
    // A screen without area, for which ScaleFor returns 1, leaves the canvas at the reference
    // size.
    canvas = screenPixels.x > 0.0f && screenPixels.y > 0.0f ? screenPixels / scale : kReferenceResolution;
}

void UiDrawList::SetSprite(int index, std::shared_ptr<Texture> texture) {
    if (index < 0) return;
    // Growing the list past its end fills the skipped indices with null, which AddTextLayout
    // treats as no picture.
    if (static_cast<std::size_t>(index) >= sprites.size()) sprites.resize(index + 1);
    sprites[index] = std::move(texture);
}

std::shared_ptr<Texture> UiDrawList::sprite(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return nullptr;
    return sprites[index];
}

// Sprites, scale and canvas size outlast a clear; only the drawing and any clips still pushed are
// dropped.
void UiDrawList::Clear() {
    vertexList.clear();
    indexList.clear();
    batchList.clear();
    clipStack.clear();
}

void UiDrawList::PushClipRect(glm::vec2 min, glm::vec2 max) {
    if (!clipStack.empty()) {
        min = glm::max(min, clipStack.back().first);
        max = glm::min(max, clipStack.back().second);
    }
    // Rectangles that do not overlap become an empty clip instead of an inverted one: 150..200
    // inside 0..100 gives 150..150.
    clipStack.emplace_back(min, glm::max(min, max));
}

void UiDrawList::PopClipRect() {
    if (!clipStack.empty()) clipStack.pop_back();
}

// Call this before appending indices, since a new batch starts at the current end of the index
// list, and then add the number appended to its indexCount. The reference holds only until another
// batch is pushed.
UiDrawList::Batch& UiDrawList::BatchFor(const std::shared_ptr<Texture>& texture) {
    const bool clipped = !clipStack.empty();
    const glm::vec2 cmin = clipped ? clipStack.back().first : glm::vec2(0.0f);
    const glm::vec2 cmax = clipped ? clipStack.back().second : glm::vec2(0.0f);
    if (!batchList.empty()) {
        Batch& last = batchList.back();
        // Only the last batch is a candidate. Joining an earlier one with the same texture would
        // draw this shape beneath whatever was added in between.
        if (last.texture == texture && last.clipped == clipped && last.clipMin == cmin && last.clipMax == cmax) {
            return last;
        }
    }
    Batch b;
    b.texture = texture;
    b.firstIndex = static_cast<std::uint32_t>(indexList.size());
    b.clipped = clipped;
    b.clipMin = cmin;
    b.clipMax = cmax;
    batchList.push_back(b);
    return batchList.back();
}

bool UiDrawList::OutsideClip(glm::vec2 lo, glm::vec2 hi) const {
    if (clipStack.empty()) return false;
    // The renderer's scissor rounds the clip out to whole pixels; a pixel more on each side
    // keeps whatever could reach into it, so what is left out could never have shown.
    const glm::vec2 cmin = (glm::floor(clipStack.back().first * scale) - 1.0f) / scale;
    const glm::vec2 cmax = (glm::ceil(clipStack.back().second * scale) + 1.0f) / scale;
    // A box that merely touches the widened clip counts as outside, because no area of it lies
    // within.
    return hi.x <= cmin.x || lo.x >= cmax.x || hi.y <= cmin.y || lo.y >= cmax.y;
}

// Takes three points per triangle. Each point is offset from the pivot, sized and scaled, then
// rotated and moved to the position. For a 100 x 100 quad with a centred pivot turned 90 degrees,
// (1, 1) becomes (50, 50) and lands at (-50, 50) from the position.
void UiDrawList::AddUnitTriangles(const UiQuad& q, std::span<const glm::vec2> unit) {
    if (unit.empty()) return;
    const float c = std::cos(q.rotation * Math::Deg2Rad), s = std::sin(q.rotation * Math::Deg2Rad);
    const auto first = static_cast<std::uint32_t>(vertexList.size());
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec2& u : unit) {
        const glm::vec2 local = (u - q.pivot) * q.size * q.scale;
        const glm::vec2 p = q.position + glm::vec2(local.x * c - local.y * s, local.x * s + local.y * c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        // The uv follows the point's place in the unit square, so a partly filled image shows the
        // matching part of its texture rather than squeezing the whole into it.
        vertexList.push_back({p, q.uvMin + (q.uvMax - q.uvMin) * u, q.color});
    }
    // The bounds are known only once the points are placed, so a rejected shape takes its vertices
    // back. The test comes before BatchFor, so it leaves no empty batch either.
    if (OutsideClip(lo, hi)) {
        vertexList.resize(first);
        return;
    }
    Batch& batch = BatchFor(q.texture);
    for (std::uint32_t i = 0; i < unit.size(); ++i) indexList.push_back(first + i);
    batch.indexCount += static_cast<std::uint32_t>(unit.size());
}

// Every index must lie within `vertices`. The clip test covers the whole call, so triangles handed
// over together are kept or dropped together.
void UiDrawList::AddTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex> vertices,
                              std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    if (!clipStack.empty()) {
        glm::vec2 lo = vertices[indices[0]].position, hi = lo;
        for (const std::uint32_t i : indices) {
            lo = glm::min(lo, vertices[i].position);
            hi = glm::max(hi, vertices[i].position);
        }
        if (OutsideClip(lo, hi)) return;
    }
    Batch& batch = BatchFor(texture);
    for (const std::uint32_t i : indices) {
        // The caller's indices count from its own array, so each one is replaced by a fresh index
        // to a copied vertex. Shared vertices are duplicated and unused ones are left behind.
        indexList.push_back(static_cast<std::uint32_t>(vertexList.size()));
        vertexList.push_back(vertices[i]);
    }
    batch.indexCount += static_cast<std::uint32_t>(indices.size());
}

void UiDrawList::AddUnitFan(const UiQuad& q, glm::vec2 centre, std::span<const glm::vec2> ring) {
    // `ring` may be ringScratch; the triangles go to the other buffer.
    std::vector<glm::vec2>& tris = unitScratch;
    tris.clear();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        tris.push_back(centre);
        tris.push_back(ring[i]);
        // The modulo joins the last ring point to the first, so the ring must not repeat its start
        // to close itself.
        tris.push_back(ring[(i + 1) % ring.size()]);
    }
    AddUnitTriangles(q, tris);
}

void UiDrawList::AddQuad(const UiQuad& q) {
    static constexpr glm::vec2 kUnitQuad[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    AddUnitTriangles(q, kUnitQuad);
}

std::vector<glm::vec2> UiDrawList::FillTriangles(const UiFill& fill) {
    std::vector<glm::vec2> out;
    FillTrianglesInto(fill, out);
    return out;
}

void UiDrawList::FillTrianglesInto(const UiFill& fill, std::vector<glm::vec2>& out) {
    out.clear();
    const float amount = Math::Clamp01(fill.amount);
    // Nothing to fill leaves `out` empty, and AddUnitTriangles then returns without adding
    // anything.
    if (amount <= 0.0f) return;
    const auto rect = [&out](glm::vec2 a, glm::vec2 b) {
        for (const glm::vec2 p : {a, glm::vec2(b.x, a.y), b, a, b, glm::vec2(a.x, b.y)}) out.push_back(p);
    };
    switch (fill.method) {
        case UiFillMethod::Horizontal:
            // Any origin other than 1 fills from the left. An amount of 0.25 from the right covers
            // x from 0.75 to 1.
            fill.origin == 1 ? rect({1.0f - amount, 0.0f}, {1.0f, 1.0f}) : rect({0.0f, 0.0f}, {amount, 1.0f});
            return;
        case UiFillMethod::Vertical:
            fill.origin == 1 ? rect({0.0f, 1.0f - amount}, {1.0f, 1.0f}) : rect({0.0f, 0.0f}, {1.0f, amount});
            return;
        case UiFillMethod::Radial360: break;
    }
    // Sweep from the origin's direction, splitting at the square's corners so that each triangle
    // of the fan lies along one straight edge.
    const float originAngles[4] = {-PI / 2, 0.0f, PI / 2, PI};  // bottom, right, top, left
    const float start = originAngles[std::clamp(fill.origin, 0, 3)];
    const float sign = fill.clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2.0f * PI;
    // At most the start, the four corners and the end.
    float cuts[6] = {0.0f};
    std::size_t cutCount = 1;
    for (int k = 0; k < 4; ++k) {
        const float corner = PI / 4 + k * PI / 2;
        // Sweep distance from the start to this corner in the sweep's direction.
        const float d = Math::Repeat((corner - start) * sign, 2.0f * PI);
        // A corner exactly at the start or end is already a cut, and repeating it would add a
        // triangle without area. A clockwise quarter from the bottom sweeps PI/2 and keeps only
        // the bottom left corner, at PI/4, so two triangles cover the lower left quarter.
        if (d > 0.0f && d < sweep) cuts[cutCount++] = d;
    }
    // The corners were visited by angle from a fixed one, not in sweep order, so the cuts need
    // sorting before neighbours can be paired.
    cuts[cutCount++] = sweep;
    // An insertion sort of at most six: std::sort on a small array trips GCC's bounds warning.
    for (std::size_t i = 1; i < cutCount; ++i) {
        for (std::size_t j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    }
    for (std::size_t i = 0; i + 1 < cutCount; ++i) {
        out.push_back({0.5f, 0.5f});
        out.push_back(SquareEdge(start + sign * cuts[i]));
        out.push_back(SquareEdge(start + sign * cuts[i + 1]));
    }
}

void UiDrawList::AddImage(const UiQuad& q, const UiFill& fill) {
    // The scratch buffer is shared with AddUnitFan; its points are used up before this call
    // returns, so the next shape may overwrite it.
    FillTrianglesInto(fill, unitScratch);
    AddUnitTriangles(q, unitScratch);
}

void UiDrawList::AddRoundedRect(const UiQuad& q, float radius) {
    // A negative size mirrors the quad. The radius is worked out from the absolute size, while `q`
    // keeps its sign for the mapping.
    const glm::vec2 size = glm::abs(q.size);
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    radius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
    if (radius <= 0.0f) {
        AddQuad(q);
        return;
    }
    // Enough corner steps that the curve stays smooth on a full-resolution screen.
    const int steps = std::clamp(static_cast<int>(radius / 4.0f), 4, 16);
    // Each axis has its own radius so that corners stay round after stretching: 20 units on a 200
    // x 100 quad is (0.1, 0.2).
    const glm::vec2 r = glm::vec2(radius) / size;  // the radius in unit-square terms
    // Counter-clockwise from the bottom right, matching the arcs below, which start at -PI/2 and
    // advance a quarter turn per corner. In another order the outline would cross itself.
    const glm::vec2 centres[4] = {{1 - r.x, r.y}, {1 - r.x, 1 - r.y}, {r.x, 1 - r.y}, {r.x, r.y}};
    std::vector<glm::vec2>& ring = ringScratch;
    ring.clear();
    for (int corner = 0; corner < 4; ++corner) {
        const float from = -PI / 2 + corner * PI / 2;
        // Both ends of the arc are included; the straight sides come from joining one arc's last
        // point to the next arc's first.
        for (int i = 0; i <= steps; ++i) {
            const float a = from + (PI / 2) * i / steps;
            ring.push_back(centres[corner] + glm::vec2(std::cos(a), std::sin(a)) * r);
        }
    }
    AddUnitFan(q, {0.5f, 0.5f}, ring);
}

void UiDrawList::AddCircle(glm::vec2 center, float radius, glm::vec4 color) {
    if (radius <= 0.0f) return;
    // One segment per two units of radius: 100 gives 50, while tiny circles keep 16 and those from
    // 192 up stay at 96.
    const int steps = std::clamp(static_cast<int>(radius * 0.5f), 16, 96);
    std::vector<glm::vec2>& ring = ringScratch;
    ring.clear();
    for (int i = 0; i < steps; ++i) {
        const float a = 2.0f * PI * i / steps;
        ring.push_back(glm::vec2(0.5f) + glm::vec2(std::cos(a), std::sin(a)) * 0.5f);
    }
    UiQuad q;
    q.position = center;
    q.size = glm::vec2(radius * 2.0f);
    q.color = color;
    AddUnitFan(q, {0.5f, 0.5f}, ring);
}

glm::vec2 UiDrawList::AddText(std::string_view text, const UiQuad& box, const UiTextStyle& style) {
    const std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
    if (!font || text.empty()) return glm::vec2(0.0f);
    // Runs are parsed against the opaque tint and the tint's alpha applied to every run after, so
    // a colour tag sets a run's colour but a label (or a canvas group) fading out fades it too.
    RichText::Parse(text, glm::vec4(glm::vec3(box.color), 1.0f), textScratch);
    // The box starts at 0 because AddTextLayout subtracts the pivot itself. The size returned
    // below is therefore measured before the box's scale.
    TextLayout::Build(layoutScratch, *font, textScratch, style.fontSize, style.alignment, glm::vec2(0.0f), box.size,
                      style.lineSpacing);
    AddTextLayout(layoutScratch, *font, box);
    return layoutScratch.size;
}

void UiDrawList::AddTextLayout(const TextLayout& layout, const Font& font, const UiQuad& box) {
    // Glyph rectangles are in the box's own frame; map them through the box's pivot, rotation
    // and scale as quads of their own.
    UiQuad glyph;
    // With its pivot at the bottom left, a glyph turns about the very corner placed below, so
    // glyphs sharing the box's rotation keep their spacing.
    glyph.pivot = glm::vec2(0.0f);
    glyph.rotation = box.rotation;
    glyph.scale = box.scale;
    const float c = std::cos(box.rotation * Math::Deg2Rad), s = std::sin(box.rotation * Math::Deg2Rad);
    for (const TextLayout::Quad& g : layout.quads) {
        // In a 200 x 100 box with a centred pivot, a glyph at (10, 20) lies at (-90, -30) from the
        // pivot.
        const glm::vec2 local = (g.min - box.pivot * box.size) * box.scale;
        glyph.position = box.position + glm::vec2(local.x * c - local.y * s, local.x * s + local.y * c);
        // Left unscaled, since glyph.scale is applied when the quad is mapped; scaling here too
        // would apply it twice.
        glyph.size = g.max - g.min;
        if (g.sprite >= 0) {
            glyph.texture = sprite(g.sprite);
            // An unset picture is not drawn, but the layout has already reserved its room, so the
            // text after it does not move.
            if (!glyph.texture) continue;
            glyph.uvMin = glm::vec2(0.0f);
            glyph.uvMax = glm::vec2(1.0f);
            // Pictures keep their own colours; only the label's alpha applies.
            glyph.color = glm::vec4(1.0f, 1.0f, 1.0f, g.color.a * box.color.a);
        } else {
            // Glyphs in a row share the atlas and so one batch; a picture with another texture
            // between them splits it.
            glyph.texture = font.atlas();
            glyph.uvMin = g.uvMin;
            glyph.uvMax = g.uvMax;
            glyph.color = glm::vec4(glm::vec3(g.color), g.color.a * box.color.a);
        }
        // Each glyph gets its own clip test, so a label half scrolled out of view adds only the
        // glyphs near or inside the clip.
        AddQuad(glyph);
    }
}

}  // namespace engine
