#pragma once
// Turns SDL's pointer events into engine touches in drawable pixels, origin at the bottom left.
// The mouse is finger 0 while its left button is down. Each SDL finger gets the lowest id free at
// the moment it goes down, so a single touch is finger 0 like on a phone.
#include <SDL.h>

#include <functional>
#include <map>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace app {

class PointerFeed {
public:
    // The window's size in points (what mouse events measure) and in drawable pixels (what the
    // game draws into); they differ on a high-DPI screen.
    struct Sizes {
        glm::ivec2 window{1};
        glm::ivec2 drawable{1};
    };
    using SizeSource = std::function<Sizes()>;

    PointerFeed(engine::Input& input, SizeSource sizes);
    // Reads the sizes from `window` at every event, so a resize is followed.
    PointerFeed(engine::Input& input, SDL_Window* window);

    void Handle(const SDL_Event& e);

    // The window lost the pointer (focus gone, minimised): a touch that will never see its
    // release is cancelled rather than left held.
    void CancelAll();

private:
    bool IdInUse(int id) const;
    int LowestFreeId() const;
    // Mouse coordinates are in window points, top-left origin.
    glm::vec2 FromWindow(int x, int y) const;
    // Finger coordinates are 0..1 across the window, top-left origin.
    glm::vec2 FromNormalized(float x, float y) const;

    engine::Input& input;
    SizeSource sizes;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;
};

}  // namespace app
