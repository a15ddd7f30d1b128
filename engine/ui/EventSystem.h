#pragma once
// The interface's system. Added right after Input, it runs right after it in each frame's
// BeginFrame: it lays the canvases out and gives each new touch to the top-most widget under it
// (canvases by sorting order, then the last drawn graphic first), skipping graphics under a
// canvas group that lets touches through or is not interactable, and those of a non-interactable
// button. A touch that lands on a widget is marked taken (Touch::taken) for its whole life; it
// still reaches everything that reads Input (the game's touch controller sees every touch), and
// only what must not react to a touch on the interface (steering) skips taken ones.
// Widgets are called through World::RunHook: one whose handler throws is logged and switched off,
// and the touches go on.
// At Render, before the renderer draws, it draws every canvas into the renderer's 2D pass (when
// the renderer has graphics: a headless run builds no drawing that nothing would show).
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/System.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Graphic;
class Selectable;
struct UiPointer;

class EventSystem : public System {
public:
    // Touches that move less than this (screen pixels) from their press are taps, not drags.
    float dragThreshold = 10.0f;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Drops every touch held by `widget` (switched off or destroyed); a component that is no
    // widget holds none.
    void Forget(const Component& widget);

    // The graphic a touch at `pixels` lands on, and the widget that handles it (null for a plain
    // graphic, which still takes the touch). Both null when the touch reaches the game.
    struct Hit {
        Graphic* graphic = nullptr;
        Selectable* handler = nullptr;
    };
    Hit Raycast(World& world, glm::vec2 pixels);

    void BeginFrame(World& world) override;
    void Render(World& world) override;
    void ObjectDestroyed(World& world, GameObject& object) override;

    // Draws every canvas that takes part in a frame drawn by `camera`, in sorting order, into
    // `target`; returns the batches added. Render does this into the renderer's 2D pass when
    // there are graphics to draw it (headless, there is no pass to fill).
    int DrawCanvases(const Camera* camera, UiDrawList& target);
    // The batches the canvases added to the 2D pass in the last frame (0 without graphics).
    int lastBatchCount() const { return batches; }

private:
    struct Pointer {
        int fingerId = 0;
        Selectable* pressed = nullptr;  // gets up and click; null once a drag took over
        Selectable* dragged = nullptr;  // gets the drag
        glm::vec2 pressPosition{0.0f};
        bool dragging = false;
    };
    void SortCanvases();
    // The nearest widget from `from` upwards that takes a drag.
    Selectable* DragTarget(Selectable* from, const UiPointer& pointer);

    std::vector<Canvas*> canvases;  // in sorting order, registration order on ties
    std::vector<Pointer> pointers;
    std::vector<Canvas::RaycastTarget> targets;  // Raycast's working list, kept for its capacity
    int batches = 0;
    bool scanned = false;
};

}  // namespace engine
