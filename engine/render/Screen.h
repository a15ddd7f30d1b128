#pragma once
// The size of the screen the game draws to, in pixels (the window's drawable size on desktop, so
// high-DPI displays count real pixels). The window driver keeps it current; headless runs keep
// the portrait default so that screen-space maths behave as in a default window.
namespace engine {

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
};

}  // namespace engine
