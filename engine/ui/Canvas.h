#pragma once
// The root of a widget tree: it lays out the RectTransforms under it and draws their graphics
// in hierarchy order (parents before children, children in order; later is on top).
//
// Canvas units. The canvas is the 1080 x 1920 portrait reference of the renderer's 2D pass
// scaled to the screen, matching width and height halfway on a log scale (UiDrawList): a 540 x 960
// window is 1080 x 1920 units at 0.5 pixels a unit, a 1920 x 1080 desktop window 1920 x 1080 units
// at one pixel a unit (a layout anchored to the edges and the centre reads well on both). Widget fields
// (sizes, anchored positions) are in canvas units; world positions of widgets are in screen pixels (origin
// bottom left, y up, like touches), because the canvas object sits at the screen's centre scaled by
// `scaleFactor`. So "place it at (width / 2, height / 2 + 30) pixels" is a world position and "a random
// anchored position in -500..499" is canvas units, and ScreenToCanvas / CanvasToScreen is the one conversion
// between them.
//
// The canvas object should be a root object or the child of an unscaled, unturned one. A canvas
// under another is a canvas of its own (its own sorting order and camera): the outer one leaves
// its subtree alone. The
// screen size is the renderer's (its drawable size); without a renderer the canvas is the
// reference itself at one pixel a unit.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBatcher.h"

namespace engine {

class Graphic;
class UiDrawList;
struct UiDrawContext;

class Canvas : public Component {
public:
    // Canvases draw in increasing order (equal orders in the order they were enabled); touches
    // try the highest first.
    int sortingOrder = 0;
    // When set, the canvas is drawn only while this camera is the one that draws the frame (a
    // shop drawn over its own camera), and takes touches only then.
    Handle<Camera> worldCamera;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas in canvas units.
    glm::vec2 size() const;
    // The one conversion between screen pixels and canvas units; both have their origin at the
    // bottom left of the screen.
    glm::vec2 ScreenToCanvas(glm::vec2 pixels) const { return pixels / scaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 units) const { return units * scaleFactor(); }

    // Places the canvas over the screen and the RectTransforms under it (inactive ones too, so
    // that code may read the position of an object it is about to switch on): those marked as
    // changed and whatever below them their change moves, or all of them after a change of the
    // screen size or of the world's tree (RectTransform.h). A canvas where nothing changed costs
    // next to nothing, so the touches and the drawing may each ask for it.
    void Layout();
    // Lays out, then draws every active graphic into `target`, regrouped by texture where the
    // drawing order allows it. Returns the number of batches it added.
    int Draw(UiDrawList& target);
    // Whether this canvas takes part in a frame drawn by `activeCamera` (null: no camera draws).
    bool DrawnWith(const Camera* activeCamera) const;

    // A graphic that touches may hit, in drawing order, with the clip rectangle (screen pixels)
    // of the scroll views it lies in.
    struct RaycastTarget {
        Graphic* graphic = nullptr;
        bool clipped = false;
        UiRect clip;
    };
    // Skips everything under a canvas group that lets touches through or is not interactable.
    void CollectRaycastTargets(std::vector<RaycastTarget>& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawTree(const Transform& t, UiBatcher& batcher, const UiDrawContext& context);
    void CollectTree(const Transform& t, std::vector<RaycastTarget>& out, bool clipped, UiRect clip);
    // `rect`: the rectangle of `t` itself, handed down so that no child climbs back up for it.
    // `all`: every RectTransform below is laid out, marked or not.
    static void LayoutTree(const Transform& t, const UiRect& rect, bool all);

    friend class RectTransform;  // marks the canvas when something below it changed

    UiBatcher batcher;  // kept between frames for its buffers
    bool belowDirty = true;
    // What the last layout was made for: the canvas's subtree (the world's count of structure
    // changes at the last change in it) and the canvas's size in canvas units.
    std::uint64_t laidStructure = 0;
    glm::vec2 laidSize{-1.0f};
};

}  // namespace engine
