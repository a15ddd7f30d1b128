#pragma once
// What the last rendered frame cost: shown by the F3 overlay and read by the benchmark.
namespace engine {

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;  // outside the camera's view, skipped
    int particles = 0;
    float frameTime = 0.0f;   // real seconds since the previous frame
    float renderTime = 0.0f;  // CPU seconds spent in Render (GL calls issued, not GPU completion)
};

}  // namespace engine
