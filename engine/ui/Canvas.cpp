#include "engine/ui/Canvas.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

float Canvas::scaleFactor() const {
    Renderer* renderer = world().GetSystem<Renderer>();
    return renderer ? renderer->ui().scaleFactor() : 1.0f;
}

glm::vec2 Canvas::size() const {
    Renderer* renderer = world().GetSystem<Renderer>();
    return renderer ? renderer->ui().canvasSize() : UiDrawList::kReferenceResolution;
}

bool Canvas::DrawnWith(const Camera* activeCamera) const {
    // A canvas whose camera was destroyed draws with none, as if it had never named one.
    const Camera* own = worldCamera.Get();
    return !own || own == activeCamera;
}

void Canvas::OnEnable() {
    // Without an event system yet nothing is lost: its first frame scans the world for canvases
    // already enabled.
    if (auto* events = world().GetSystem<EventSystem>()) events->Register(*this);
}

void Canvas::OnDisable() {
    if (auto* events = world().GetSystem<EventSystem>()) events->Unregister(*this);
}

void Canvas::Layout() {
    const float scale = scaleFactor();
    const glm::vec2 canvasSize = size();
    const glm::vec2 half = canvasSize * scale * 0.5f;
    Transform& t = transform();
    t.SetPosition(glm::vec3(half, t.position().z));
    t.SetLocalScale(glm::vec3(scale, scale, 1.0f));
    // A widget added, destroyed or moved elsewhere in the tree, or one switched on or off, leaves
    // no mark of its own: the world stamps those changes on the objects above them, and one
    // below this canvas lays all of it out. Changes elsewhere (a coin picked up) leave it be.
    const std::uint64_t structure = t.treeChangedAt();
    const bool all = structure != laidStructure || canvasSize != laidSize;
    if (!all && !belowDirty) return;
    laidStructure = structure;
    laidSize = canvasSize;
    belowDirty = false;
    LayoutTree(t, RectTransform::RectOf(gameObject()), all);
}

void Canvas::LayoutTree(const Transform& t, const UiRect& rect, bool all) {
    for (Transform* child : t.children()) {
        const GameObject& o = child->gameObject();
        if (o.GetComponent<Canvas>()) continue;  // a canvas of its own lays itself out
        RectTransform* r = o.GetComponent<RectTransform>();
        if (!r) {
            // A child of a plain object is laid out in an empty rectangle, as RectOf gives it. A
            // plain object carries no marks, so a walk that reaches one looks through it.
            LayoutTree(*child, UiRect{}, all);
            continue;
        }
        if (!all && !r->layoutDirty && !r->belowDirty) continue;
        bool childrenAll = all;
        if (all || r->layoutDirty) {
            r->Apply(rect);
            const UiRect own = r->RectIn(rect.size);
            // A widget that only moved leaves its children where they are relative to it.
            childrenAll = all || own != r->laidRect;
            r->laidRect = own;
        }
        const bool below = r->belowDirty;
        r->layoutDirty = r->belowDirty = false;
        if (childrenAll || below) LayoutTree(*child, r->laidRect, childrenAll);
    }
}

int Canvas::Draw(UiDrawList& target) {
    Layout();
    batcher.Begin(target);
    UiDrawContext context;
    context.scale = scaleFactor();
    DrawTree(transform(), batcher, context);
    return batcher.Flush(target);
}

void Canvas::DrawTree(const Transform& t, UiBatcher& batcher, const UiDrawContext& parentContext) {
    const GameObject& o = t.gameObject();
    // The object's own flag is enough, since the walk does not descend past an inactive parent.
    if (!o.activeSelf()) return;
    UiDrawContext context = parentContext;
    // Walked by hand rather than with GetComponents, which would allocate for every object of
    // every frame.
    for (const auto& c : o.components()) {
        // A separate pass before the graphics, so a group fades its own object's graphics wherever
        // it stands in the component list.
        const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (g && g->enabled() && !g->isDestroyed()) context.alpha *= g->alpha;
    }
    // A group faded out hides its whole subtree; nothing under it can show.
    if (context.alpha <= 0.0f) return;
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->enabled() || g->isDestroyed()) continue;
        g->Draw(batcher.list(), context);
        batcher.EndWidget();
    }
    const ScrollRect* scroll = o.GetComponent<ScrollRect>();
    const bool clip = scroll && scroll->enabled() && scroll->clipContent;
    if (clip) {
        const UiRect r = scroll->ViewportScreenRect();
        // Pushed after the object's own graphics, so only its children are clipped. Pixels become
        // canvas units here: at scale 0.5, an edge at pixel 270 is unit 540.
        batcher.list().PushClipRect(r.min / context.scale, r.max() / context.scale);
    }
    for (const Transform* child : t.children()) {
        if (!child->gameObject().GetComponent<Canvas>()) DrawTree(*child, batcher, context);
    }
    if (clip) batcher.list().PopClipRect();
}

void Canvas::CollectRaycastTargets(std::vector<RaycastTarget>& out) {
    Layout();
    CollectTree(transform(), out, false, UiRect{});
}

void Canvas::CollectTree(const Transform& t, std::vector<RaycastTarget>& out, bool clipped, UiRect clip) {
    const GameObject& o = t.gameObject();
    if (!o.activeSelf()) return;
    for (const auto& c : o.components()) {
        const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        // Drops this object's own graphics as well as its subtree. Alpha is not consulted.
        if (g && g->enabled() && !g->isDestroyed() && (!g->blocksRaycasts || !g->interactable)) return;
    }
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && !g->isDestroyed() && g->raycastTarget) out.push_back({g, clipped, clip});
    }
    if (const ScrollRect* scroll = o.GetComponent<ScrollRect>(); scroll && scroll->enabled() && scroll->clipContent) {
        const UiRect r = scroll->ViewportScreenRect();
        if (clipped) {
            // Nested clips intersect. Limiting hi to at least lo keeps the size from going
            // negative when they do not overlap: 0..100 and 150..300 give lo 150, hi 150, width 0.
            const glm::vec2 lo = glm::max(r.min, clip.min), hi = glm::max(lo, glm::min(r.max(), clip.max()));
            clip = {lo, hi - lo};
        } else {
            clip = r;
        }
        clipped = true;
    }
    for (const Transform* child : t.children()) {
        if (!child->gameObject().GetComponent<Canvas>()) CollectTree(*child, out, clipped, clip);
    }
}

}  // namespace engine
