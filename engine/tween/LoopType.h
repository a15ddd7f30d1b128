#pragma once

namespace engine {

// How a looping tween starts its next cycle.
enum class LoopType {
    Restart,  // jump back to the start value and play forwards again
    Yoyo,     // play backwards (the ease run in reverse), then forwards, alternately
};

}  // namespace engine
