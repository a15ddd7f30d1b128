/*
 * Keeps the GL buffers for one frame: a multisampled set to draw into and a single-sample colour
 * buffer that is read afterwards; without samples the second serves for both. A frame runs Ensure,
 * BindForDrawing, the drawing, Resolve, then Present or ReadPixels, since those last two read only
 * the resolved buffer. Methods that bind a framebuffer, apart from BindForDrawing, leave the
 * default one bound on return.
 */
#include "engine/render/FrameTarget.h"

#include <algorithm>
#include <cstring>

namespace engine {

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
    // Some handles may be zero, as drawFbo is without multisampling; the glDelete calls ignore
    // zeros.
    const GLuint fbos[2] = {drawFbo, resolveFbo};
    const GLuint rbs[3] = {drawColor, drawDepth, resolveColor};
    if (drawFbo || resolveFbo) glDeleteFramebuffers(2, fbos);
    if (drawColor || drawDepth || resolveColor) glDeleteRenderbuffers(3, rbs);
    drawFbo = resolveFbo = drawColor = drawDepth = resolveColor = 0;
    w = h = sampleCount = 0;
    requestedSamples = -1;
}

// Sizes below 1 are raised to 1, so a 0 x 0 window still gets a 1 x 1 target.
bool FrameTarget::Ensure(int width, int height, int samples) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == w && height == h && samples == requestedSamples && resolveFbo) return true;
    Release();
    w = width;
    h = height;
    // Stores the count as asked, not as clamped: with 16 asked and a driver limit of 8, comparing
    // against 8 would rebuild the buffers on every call.
    requestedSamples = samples;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (Create(std::min(samples, static_cast<int>(most)))) return true;
    // Some drivers list sample counts they then refuse; fall back to one sample.
    const int keepRequest = requestedSamples;
    // Release zeroes the size and forgets the request, so both are put back before Create, which
    // reads w and h.
    Release();
    w = width;
    h = height;
    requestedSamples = keepRequest;
    return Create(0);
}

bool FrameTarget::Create(int samples) {
    // A count of 1 or less becomes 0, which tells the drawing and resolving methods that
    // resolveFbo is drawn into directly.
    sampleCount = samples > 1 ? samples : 0;
    glGenFramebuffers(1, &resolveFbo);
    glGenRenderbuffers(1, &resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    glGenRenderbuffers(1, &drawDepth);
    if (sampleCount) {
        glGenFramebuffers(1, &drawFbo);
        glGenRenderbuffers(1, &drawColor);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, drawDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
    } else {
        // One sample: draw straight into the resolved buffer.
        glBindRenderbuffer(GL_RENDERBUFFER, drawDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    }
    // Attaches to whichever framebuffer was bound last: drawFbo with samples, resolveFbo without.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void FrameTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, sampleCount ? drawFbo : resolveFbo);
    glViewport(0, 0, w, h);
}

void FrameTarget::Resolve() const {
    if (!sampleCount) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Both rectangles are the same size because a multisampled blit cannot scale; scaling is left
    // to Present.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::Present(int windowW, int windowH) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = windowW == w && windowH == h;
    glBlitFramebuffer(0, 0, w, h, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> FrameTarget::ReadPixels() const {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 4);
    if (bottomUp.empty()) return bottomUp;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads the bottom row first; pictures are stored top first.
    std::vector<std::uint8_t> out(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&out[y * row], &bottomUp[static_cast<std::size_t>(h - 1 - y) * row], row);
    return out;
}

}  // namespace engine
