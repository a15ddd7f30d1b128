#include "engine/ui/UiBatcher.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine {

namespace {

// How many inline sprite slots are carried over from the target: the coin and room for others.
constexpr int kSpriteSlots = 8;

// Strict comparisons: rectangles that only share an edge, such as x 0..10 and 10..20, do not
// overlap and may still be reordered.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

}  // namespace

void UiBatcher::Begin(const UiDrawList& target) {
    scratch.Clear();
    pieceList.clear();
    cutIndex = 0;
    // The target's scale, so that what the list leaves out beyond a clip matches the screen's pixels.
    scratch.SetScreenSize(target.canvasSize() * target.scaleFactor());
    for (int i = 0; i < kSpriteSlots; ++i) scratch.SetSprite(i, target.sprite(i));
}

// Exact comparison: clips that differ in the last bit get separate keys, which costs a batch but
// leaves the picture alone.
bool UiBatcher::SameKey(const UiDrawList::Batch& a, const UiDrawList::Batch& b) const {
    return a.texture == b.texture && a.clipped == b.clipped && a.clipMin == b.clipMin && a.clipMax == b.clipMax;
}

void UiBatcher::EndWidget() {
    const auto& batches = scratch.batches();
    const auto& indices = scratch.indices();
    const auto& vertices = scratch.vertices();
    const std::size_t end = indices.size();
    if (end == cutIndex) return;
    // The widget's indices run from cutIndex to end; they lie in the last batches of the list.
    for (std::size_t b = batches.size(); b-- > 0;) {
        const UiDrawList::Batch& batch = batches[b];
        // A batch can span several widgets, so its range is cut to this one: with batch indices
        // 0..18 and cutIndex 12, the piece is 12..18.
        const std::size_t from = std::max<std::size_t>(batch.firstIndex, cutIndex);
        const std::size_t to = std::min<std::size_t>(batch.firstIndex + batch.indexCount, end);
        if (batch.firstIndex + batch.indexCount <= cutIndex) break;
        if (from >= to) continue;
        Piece p;
        p.batch = b;
        p.firstIndex = static_cast<std::uint32_t>(from);
        p.indexCount = static_cast<std::uint32_t>(to - from);
        glm::vec2 lo(vertices[indices[from]].position), hi = lo;
        for (std::size_t i = from; i < to; ++i) {
            lo = glm::min(lo, vertices[indices[i]].position);
            hi = glm::max(hi, vertices[indices[i]].position);
        }
        if (batch.clipped) {
            lo = glm::max(lo, batch.clipMin);
            // Keeps the size from going negative when the clip hides the piece: x 0..10 under a
            // clip of 20..30 gives lo = hi = 20.
            hi = glm::max(lo, glm::min(hi, batch.clipMax));
        }
        p.bounds = {lo, hi - lo};
        pieceList.push_back(p);
    }
    // Collected from the back; this widget's pieces go in drawing order.
    std::size_t added = 0;
    // Earlier pieces start below cutIndex, so this count stops at them; it has to run before
    // cutIndex moves on.
    for (std::size_t i = pieceList.size(); i-- > 0 && pieceList[i].firstIndex >= cutIndex;) ++added;
    std::reverse(pieceList.end() - static_cast<std::ptrdiff_t>(added), pieceList.end());
    cutIndex = end;
}

void UiBatcher::AssignKeys() {
    const auto& batches = scratch.batches();
    // A key is the index of the first piece of its texture and clip. A canvas uses a handful of
    // textures and clips, so each piece looks through those rather than through every piece before it.
    keyOwners.clear();
    for (std::size_t i = 0; i < pieceList.size(); ++i) {
        Piece& p = pieceList[i];
        p.key = static_cast<int>(i);
        for (const std::size_t owner : keyOwners) {
            if (SameKey(batches[pieceList[owner].batch], batches[p.batch])) {
                p.key = pieceList[owner].key;
                break;
            }
        }
        if (p.key == static_cast<int>(i)) keyOwners.push_back(i);
    }
}

void UiBatcher::AssignLayers() {
    // Each piece is only tested against the earlier pieces that share a cell of a coarse grid over
    // the canvas's drawing with it, not against all of them: most widgets are small and apart.
    glm::vec2 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < pieceList.size(); ++i) {
        const UiRect& b = pieceList[i].bounds;
        lo = i == 0 ? b.min : glm::min(lo, b.min);
        hi = i == 0 ? b.max() : glm::max(hi, b.max());
    }
    const glm::vec2 cellSize = glm::max((hi - lo) / static_cast<float>(kGrid), glm::vec2(1e-3f));
    // Written so that a coordinate out of all measure (a widget sent far off) still names a cell.
    const auto cellOf = [&](glm::vec2 p) {
        glm::ivec2 c(0);
        for (int axis = 0; axis < 2; ++axis) {
            const float at = (p[axis] - lo[axis]) / cellSize[axis];
            c[axis] = !(at >= 1.0f) ? 0 : at < static_cast<float>(kGrid) ? static_cast<int>(at) : kGrid - 1;
        }
        return c;
    };
    for (auto& cell : cells) cell.clear();
    seen.assign(pieceList.size(), 0);
    for (std::size_t i = 0; i < pieceList.size(); ++i) {
        Piece& p = pieceList[i];
        p.layer = 0;
        const glm::ivec2 from = cellOf(p.bounds.min), to = cellOf(p.bounds.max());
        const auto stamp = static_cast<std::uint32_t>(i + 1);
        for (int y = from.y; y <= to.y; ++y) {
            for (int x = from.x; x <= to.x; ++x) {
                std::vector<std::uint32_t>& cell = cells[static_cast<std::size_t>(y * kGrid + x)];
                for (const std::uint32_t j : cell) {
                    if (seen[j] == stamp) continue;  // met in another cell already
                    seen[j] = stamp;
                    const Piece& below = pieceList[j];
                    if (!Overlap(below.bounds, p.bounds)) continue;
                    p.layer = std::max(p.layer, below.layer + (below.key == p.key ? 0 : 1));
                }
                cell.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
}

int UiBatcher::Flush(UiDrawList& target) {
    EndWidget();
    const auto& batches = scratch.batches();
    AssignKeys();
    AssignLayers();
    order.resize(pieceList.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Drawing order breaks ties, so std::sort keeps it without stable_sort's buffer.
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Piece& pa = pieceList[a];
        const Piece& pb = pieceList[b];
        if (pa.layer != pb.layer) return pa.layer < pb.layer;
        return pa.key != pb.key ? pa.key < pb.key : a < b;
    });
    const std::size_t before = target.batches().size();
    const auto& vertices = scratch.vertices();
    const auto& indices = scratch.indices();
    for (const std::size_t i : order) {
        const Piece& p = pieceList[i];
        const UiDrawList::Batch& batch = batches[p.batch];
        if (batch.clipped) target.PushClipRect(batch.clipMin, batch.clipMax);
        target.AddTriangles(batch.texture, vertices,
                            std::span<const std::uint32_t>(indices.data() + p.firstIndex, p.indexCount));
        if (batch.clipped) target.PopClipRect();
    }
    return static_cast<int>(target.batches().size() - before);
}

}  // namespace engine
