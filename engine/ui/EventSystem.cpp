#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

void EventSystem::Register(Canvas& canvas) {
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
    SortCanvases();
}

void EventSystem::Unregister(Canvas& canvas) { std::erase(canvases, &canvas); }

void EventSystem::SortCanvases() {
    // Orders change rarely and lists are short: an insertion sort keeps ties in registration order
    // without the buffer std::stable_sort would take every frame.
    for (std::size_t i = 1; i < canvases.size(); ++i) {
        for (std::size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j) {
            std::swap(canvases[j], canvases[j - 1]);
        }
    }
}

void EventSystem::Forget(const Component& widget) {
    for (Pointer& p : pointers) {
        if (p.pressed == &widget) p.pressed = nullptr;
        if (p.dragged == &widget) {
            p.dragged = nullptr;
            p.dragging = false;
        }
    }
}

void EventSystem::ObjectDestroyed(World&, GameObject& object) {
    std::erase_if(canvases, [&](const Canvas* c) { return &c->gameObject() == &object; });
    // Every component, not GetComponents: those already marked destroyed are not listed there.
    for (const auto& c : object.components()) Forget(*c);
}

EventSystem::Hit EventSystem::Raycast(World& world, glm::vec2 pixels) {
    const Renderer* renderer = world.GetSystem<Renderer>();
    const Camera* camera = renderer ? renderer->activeCamera() : nullptr;
    SortCanvases();
    // Top-most canvas first, and in it the last drawn graphic first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        Canvas& canvas = **c;
        if (!canvas.isActiveAndEnabled() || !canvas.DrawnWith(camera)) continue;
        targets.clear();
        canvas.CollectRaycastTargets(targets);
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            Graphic& g = *t->graphic;
            if (t->clipped && !t->clip.Contains(pixels)) continue;
            const RectTransform* rt = g.rectTransform();
            if (!rt || !rt->ContainsScreenPoint(pixels)) continue;
            Selectable* handler = g.gameObject().GetComponentInParent<Selectable>();
            // A switched-off button is as if it were not there.
            if (handler && !handler->IsInteractable()) continue;
            return {&g, handler};
        }
    }
    return {};
}

Selectable* EventSystem::DragTarget(Selectable* from, const UiPointer& pointer) {
    for (const Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (Selectable* s : t->gameObject().GetComponents<Selectable>()) {
            if (!s->IsInteractable()) continue;
            bool takes = false;
            s->world().RunHook(*s, "OnBeginDrag", [&] { takes = s->OnBeginDrag(pointer); });
            if (takes) return s;
        }
    }
    return nullptr;
}

void EventSystem::BeginFrame(World& world) {
    if (!scanned) {
        scanned = true;
        // Canvases enabled before this system existed; later ones register in OnEnable.
        for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
            if (c->isActiveAndEnabled()) Register(*c);
        }
    }
    Input* input = world.GetSystem<Input>();
    if (!input) return;
    for (Canvas* c : canvases) c->Layout();
    for (const Touch& touch : input->touches()) {
        auto held = std::find_if(pointers.begin(), pointers.end(),
                                 [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
        UiPointer event;
        event.fingerId = touch.fingerId;
        event.position = touch.position;
        event.delta = touch.deltaPosition;
        if (touch.phase == TouchPhase::Began) {
            // A press for a finger we still hold (its release was lost) starts afresh.
            if (held != pointers.end()) pointers.erase(held);
            const Hit hit = Raycast(world, touch.position);
            if (!hit.graphic) continue;
            input->MarkTaken(touch.fingerId);
            pointers.push_back({touch.fingerId, hit.handler, nullptr, touch.position, false});
            event.pressPosition = touch.position;
            if (hit.handler) world.RunHook(*hit.handler, "OnPointerDown", [&] { hit.handler->OnPointerDown(event); });
            continue;
        }
        if (held == pointers.end()) continue;
        // Handlers may switch widgets off or destroy them; Forget then only clears fields of the
        // record, so the reference stays good and is read afresh after each call. Every call goes
        // through RunHook: a handler that throws switches its widget off, and the frame goes on.
        Pointer& p = *held;
        event.pressPosition = p.pressPosition;
        const bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
        if (!p.dragging && !ends && glm::length(touch.position - p.pressPosition) > dragThreshold) {
            if (Selectable* target = DragTarget(p.pressed, event)) {
                // The drag takes the touch over: the pressed button will not click.
                Selectable* was = p.pressed;
                p.pressed = nullptr;
                p.dragging = true;
                p.dragged = target;
                if (was && was != target) world.RunHook(*was, "OnPointerUp", [&] { was->OnPointerUp(event); });
            }
        }
        if (Selectable* d = p.dragging ? p.dragged : nullptr; d && (touch.phase == TouchPhase::Moved || ends)) {
            world.RunHook(*d, "OnDrag", [&] { d->OnDrag(event); });
        }
        if (ends) {
            if (p.dragging && p.dragged) {
                Selectable* d = p.dragged;
                world.RunHook(*d, "OnEndDrag", [&] { d->OnEndDrag(event); });
            } else if (Selectable* pressed = p.pressed) {
                world.RunHook(*pressed, "OnPointerUp", [&] { pressed->OnPointerUp(event); });
                const RectTransform* rt = p.pressed ? pressed->GetComponent<RectTransform>() : nullptr;
                const bool over = rt && rt->ContainsScreenPoint(touch.position);
                if (touch.phase == TouchPhase::Ended && over && p.pressed == pressed) {
                    world.RunHook(*pressed, "OnPointerClick", [&] { pressed->OnPointerClick(event); });
                }
            }
            std::erase_if(pointers, [&](const Pointer& q) { return q.fingerId == touch.fingerId; });
        }
    }
    // Fingers Input no longer reports (a dropped device) are let go.
    std::erase_if(pointers, [&](const Pointer& p) {
        return std::none_of(input->touches().begin(), input->touches().end(),
                            [&](const Touch& t) { return t.fingerId == p.fingerId; });
    });
}

int EventSystem::DrawCanvases(const Camera* camera, UiDrawList& target) {
    SortCanvases();
    int added = 0;
    for (Canvas* c : canvases) {
        if (c->isActiveAndEnabled() && c->DrawnWith(camera)) added += c->Draw(target);
    }
    return added;
}

void EventSystem::Render(World& world) {
    batches = 0;
    Renderer* renderer = world.GetSystem<Renderer>();
    // Without graphics nothing would draw the list: a headless frame builds none. Touches were
    // given out at BeginFrame on a layout of their own, so nothing else waits for this one.
    if (!renderer || !renderer->hasGraphics()) return;
    batches = DrawCanvases(renderer->activeCamera(), renderer->ui());
}

}  // namespace engine
