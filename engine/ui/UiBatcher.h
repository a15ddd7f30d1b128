#pragma once
// Regroups a canvas's drawing by texture so that the 2D pass needs few draw calls.
//
// Widgets draw into the batcher's own list in hierarchy order, and the batcher cuts what each one
// drew into pieces of one texture and clip. When they are handed on, a piece may move earlier past
// pieces it does not overlap, so that pieces of one texture join: each piece gets a layer one
// above the highest overlapped piece of another texture (the same as an overlapped piece of its
// own texture), and pieces go out layer by layer, texture by texture, in order within each. What
// overlaps keeps its order, so the picture is the same; what does not, shares a draw call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiBatcher {
public:
    // Starts a canvas: empties the list, with the inline sprites of `target` (the coin).
    void Begin(const UiDrawList& target);
    UiDrawList& list() { return scratch; }
    // Closes what one widget drew since the last call.
    void EndWidget();
    // Appends the pieces to `target`, regrouped. Returns how many batches it added.
    int Flush(UiDrawList& target);

    // Public for tests: one texture's triangles of one widget.
    struct Piece {
        std::size_t batch = 0;  // the batch of the scratch list it lies in (texture and clip)
        std::uint32_t firstIndex = 0, indexCount = 0;
        UiRect bounds;
        int layer = 0;
        int key = 0;  // equal for pieces of the same texture and clip
    };
    const std::vector<Piece>& pieces() const { return pieceList; }

private:
    static constexpr int kGrid = 8;  // cells a side of the grid that finds overlapping pieces
    bool SameKey(const UiDrawList::Batch& a, const UiDrawList::Batch& b) const;
    void AssignKeys();
    void AssignLayers();

    UiDrawList scratch;
    std::vector<Piece> pieceList;
    std::vector<std::size_t> order;
    // Flush's working space, kept for its capacity.
    std::vector<std::size_t> keyOwners;                           // the first piece of each key
    std::array<std::vector<std::uint32_t>, kGrid * kGrid> cells;  // the pieces touching each cell
    std::vector<std::uint32_t> seen;  // per piece, the piece whose overlaps were last tested with it
    std::size_t cutIndex = 0;
};

}  // namespace engine
