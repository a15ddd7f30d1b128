#pragma once
// The offscreen framebuffer a frame is drawn into: multisampled when the driver allows, resolved
// into a plain colour buffer that screenshots read and the window is blitted from. Drawing
// offscreen keeps screenshots independent of the window system (a hidden or covered window under
// Xvfb still yields the picture). Internal to engine/render.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace engine {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size or sample count changed. False when the driver
    // rejects the framebuffer even without multisampling.
    bool Ensure(int width, int height, int samples);
    void BindForDrawing() const;
    // Copies the multisampled picture into the resolved buffer (nothing to do without samples).
    void Resolve() const;
    // Blits the resolved picture to the default framebuffer, scaled to `windowW` x `windowH`.
    void Present(int windowW, int windowH) const;
    // RGBA, first row = top of the picture.
    std::vector<std::uint8_t> ReadPixels() const;
    void Release();

    int width() const { return w; }
    int height() const { return h; }
    int samples() const { return sampleCount; }

private:
    bool Create(int samples);

    GLuint drawFbo = 0, resolveFbo = 0;
    GLuint drawColor = 0, drawDepth = 0, resolveColor = 0;
    int w = 0, h = 0, sampleCount = 0, requestedSamples = -1;
};

}  // namespace engine
