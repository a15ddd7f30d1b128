/*
 * Handle gives each accepted press an id, looks that id up for later moves, and frees it on
 * release; a move or release without an accepted press is dropped. The mouse flag and the finger
 * map together record which ids are taken, so both kinds of pointer can share one Input without
 * clashing.
 */
#include "app/PointerFeed.h"

#include <algorithm>

namespace app {

PointerFeed::PointerFeed(engine::Input& input_, SizeSource sizes_) : input(input_), sizes(std::move(sizes_)) {}

// The lambda keeps the raw window pointer, so the window must outlive this feed.
PointerFeed::PointerFeed(engine::Input& input_, SDL_Window* window)
    : PointerFeed(input_, [window] {
          Sizes s;
          SDL_GetWindowSize(window, &s.window.x, &s.window.y);
          SDL_GL_GetDrawableSize(window, &s.drawable.x, &s.drawable.y);
          return s;
      }) {}

void PointerFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as synthetic mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            // A finger may already hold id 0. The click is then ignored whole: mouseDown stays
            // false, so its motion and release are dropped too.
            if (mouseDown || IdInUse(0)) return;
            mouseDown = true;
            input.Press(0, FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) return;
            input.Move(0, FromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) return;
            mouseDown = false;
            input.Release(0, FromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: {
            // A repeated down would overwrite the finger's id, and the old touch would never be
            // released.
            if (fingers.count(e.tfinger.fingerId)) return;
            // Chosen before the map entry exists, since a fresh entry holds 0 and would make id 0
            // look taken.
            const int id = LowestFreeId();
            fingers[e.tfinger.fingerId] = id;
            input.Press(id, FromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end()) {
                input.Move(it->second, FromNormalized(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (auto it = fingers.find(e.tfinger.fingerId); it != fingers.end()) {
                input.Release(it->second, FromNormalized(e.tfinger.x, e.tfinger.y));
                fingers.erase(it);
            }
            break;
        default: break;
    }
}

// Forgetting the touches as well means a release that arrives late matches nothing and is not
// passed on.
void PointerFeed::CancelAll() {
    if (mouseDown) input.Cancel(0);
    mouseDown = false;
    for (const auto& [sdlId, id] : fingers) input.Cancel(id);
    fingers.clear();
}

bool PointerFeed::IdInUse(int id) const {
    if (id == 0 && mouseDown) return true;
    return std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; });
}

int PointerFeed::LowestFreeId() const {
    // With 0 and 2 held, the result is 1.
    int id = 0;
    while (IdInUse(id)) ++id;
    return id;
}

glm::vec2 PointerFeed::FromWindow(int x, int y) const {
    const Sizes s = sizes();
    // Sizes are raised to at least 1 so that an empty window cannot cause a division by zero.
    const glm::vec2 window(std::max(s.window.x, 1), std::max(s.window.y, 1));
    // A 400x800 window with an 800x1600 drawable scales by 2, so a click at (0, 0) lands at (1,
    // 1599).
    const glm::vec2 scale = glm::vec2(std::max(s.drawable.x, 1), std::max(s.drawable.y, 1)) / window;
    // The centre of the point under the cursor, counted from the bottom.
    return {(static_cast<float>(x) + 0.5f) * scale.x, (window.y - static_cast<float>(y) - 0.5f) * scale.y};
}

glm::vec2 PointerFeed::FromNormalized(float x, float y) const {
    const Sizes s = sizes();
    const glm::vec2 size(std::max(s.drawable.x, 1), std::max(s.drawable.y, 1));
    // Only y is flipped: 0.25 from the top of a 1000 pixel drawable becomes 750 from the bottom.
    return {x * size.x, (1.0f - y) * size.y};
}

}  // namespace app
