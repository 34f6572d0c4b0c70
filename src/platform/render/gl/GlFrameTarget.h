#pragma once

// An offscreen colour + depth/stencil target. The backend draws each frame into one, so screenshots and
// tests read back exactly what the window shows, whatever the driver's default framebuffer is.

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace rk {

/// A framebuffer with an RGBA8 colour texture and a 24/8 depth-stencil buffer.
class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    /// (Re)creates the buffers at pSize when it changed; false (logged once) when the driver refuses.
    bool Resize(glm::ivec2 pSize);
    /// Binds it for drawing.
    void Bind() const;
    glm::ivec2 size() const { return mSize; }
    uint32_t framebuffer() const { return mFramebuffer; }
    uint32_t colorTexture() const { return mColor; }
    /// Copies it to the window's framebuffer at pWindowSize.
    void BlitToWindow(glm::ivec2 pWindowSize) const;
    /// Reads it back as RGBA rows, top row first.
    void Read(std::vector<uint8_t>& pOut) const;

private:
    void Release();

    uint32_t mFramebuffer = 0;
    uint32_t mColor = 0;
    uint32_t mDepthStencil = 0;
    glm::ivec2 mSize{0};
    bool mWarned = false;
};

} // namespace rk
