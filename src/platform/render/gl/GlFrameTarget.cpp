/*
 * Owns an offscreen framebuffer with its colour texture and depth-stencil buffer, and moves the
 * finished image to the window or into memory. Resize has to succeed before Bind, BlitToWindow or
 * Read has an image to work on. All of it, the destructor included, issues GL calls and so needs
 * the owning context to be current.
 */
#include "platform/render/gl/GlFrameTarget.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace rk {

GlFrameTarget::~GlFrameTarget() {
    Release();
}

void GlFrameTarget::Release() {
    if (mFramebuffer != 0) glDeleteFramebuffers(1, &mFramebuffer);
    if (mColor != 0) glDeleteTextures(1, &mColor);
    if (mDepthStencil != 0) glDeleteRenderbuffers(1, &mDepthStencil);
    // Zeroed names make a second Release harmless and keep Resize from taking its early return.
    mFramebuffer = mColor = mDepthStencil = 0;
    mSize = glm::ivec2(0);
}

bool GlFrameTarget::Resize(glm::ivec2 pSize) {
    if (pSize == mSize && mFramebuffer != 0) return true;
    Release();
    if (pSize.x <= 0 || pSize.y <= 0) return false;
    glGenTextures(1, &mColor);
    glBindTexture(GL_TEXTURE_2D, mColor);
    // Null data only reserves storage; the pixels are undefined until something is drawn or
    // cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pSize.x, pSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, so
    // sampling it needs a filter that does without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &mDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, pSize.x, pSize.y);
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Only the framebuffer binding is reset to the window's. The new texture and renderbuffer stay
    // bound on return.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (!mWarned)
            Log::Errorf("render: a {}x{} frame target is incomplete (0x{:x})", pSize.x, pSize.y, status);
        mWarned = true;
        // Leaves the size at zero, so the next Resize tries again, while mWarned keeps the log to
        // one line.
        Release();
        return false;
    }
    mSize = pSize;
    return true;
}

void GlFrameTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    // The viewport is not part of the framebuffer object, so it has to follow each change of
    // target.
    glViewport(0, 0, mSize.x, mSize.y);
}

void GlFrameTarget::BlitToWindow(glm::ivec2 pWindowSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, mSize.x, mSize.y, 0, 0, pWindowSize.x, pWindowSize.y, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFrameTarget::Read(std::vector<uint8_t>& pOut) const {
    const size_t row = static_cast<size_t>(mSize.x) * 4;
    pOut.resize(row * static_cast<size_t>(mSize.y));
    // A target without storage yields an empty vector and no GL call.
    if (pOut.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    // Rows are packed without padding, which the swap below relies on. With 5 rows it exchanges 0
    // with 4 and 1 with 3, and row 2 stays put.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mSize.x, mSize.y, GL_RGBA, GL_UNSIGNED_BYTE, pOut.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; images start at the top.
    for (int y = 0; y < mSize.y / 2; ++y)
        std::swap_ranges(pOut.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(y)),
                         pOut.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                         pOut.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(mSize.y - 1 - y)));
}

} // namespace rk
