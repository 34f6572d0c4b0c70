#pragma once

// The OpenGL backend's frame: the 3D pass over the render list, then the UI's draw list on top, into an
// offscreen target that is shown in the window and can be saved as a PNG.

#include "platform/core/Color.h"
#include "platform/render/gl/GlFrameTarget.h"
#include "platform/render/gl/GlPostPass.h"
#include "platform/render/gl/GlScenePass.h"
#include "platform/render/gl/GlTextureCache.h"
#include "platform/render/gl/GlUiRenderer.h"
#include "platform/ui/DrawList.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rk {

class RenderList;

/// Draws frames with the current GL context. One per window; destroy it before the context.
class GlRenderer {
public:
    /// Builds every pass; null, with one error logged, when a shader or the frame target cannot be made.
    static std::unique_ptr<GlRenderer> Create();

    /// The colour behind everything when no camera clears.
    void SetClearColor(Color pColor) { mClearColor = pColor; }
    /// Draws one frame of pSize pixels into the frame target: every camera view of pScene, then pUi on
    /// top; either may be null.
    void Render(const RenderList* pScene, const DrawList* pUi, glm::ivec2 pSize);
    /// Shows the last frame in the window's framebuffer of pWindowPixels.
    void Present(glm::ivec2 pWindowPixels) const;
    /// The last frame as RGBA rows, top row first, and its size.
    void ReadPixels(std::vector<uint8_t>& pOut) const { mTarget.Read(pOut); }
    glm::ivec2 FrameSize() const { return mTarget.size(); }
    /// Writes the last frame as a PNG; false (logged) when the file cannot be written.
    bool SavePng(const std::string& pPath) const;
    /// Draw calls of the last frame (every pass).
    int DrawCalls() const { return mDrawCalls; }
    /// The UI pass (its glyph atlas is shared by every text).
    GlUiRenderer& ui() { return mUi; }
    /// The 3D pass (its settings: shadows on or off).
    GlScenePass& scene() { return mScene; }

private:
    GlRenderer() = default;

    GlFrameTarget mTarget;
    GlTextureCache mTextures;
    GlUiRenderer mUi;
    GlScenePass mScene;
    GlPostPass mPost;
    Color mClearColor{0.f, 0.f, 0.f, 1.f};
    int mDrawCalls = 0;
};

/// Writes RGBA rows (top row first) as a PNG; false (logged) when it cannot.
bool WritePng(const std::string& pPath, glm::ivec2 pSize, const std::vector<uint8_t>& pPixels);

} // namespace rk
