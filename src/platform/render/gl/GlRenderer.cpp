/*
 * Runs a frame's passes in a fixed order into one target: clear, shadow map, the camera views with
 * their post-processing, then the UI. Showing and saving are separate steps that read the target
 * afterwards. The passes share one texture cache, whose frame ends only after the UI has drawn.
 */
#include "platform/render/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/RenderList.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <filesystem>
#include <system_error>

namespace rk {

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    // The constructor is private, which rules out std::make_unique. On failure the pointer's
    // destructor releases what was already built.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->mUi.Init() || !renderer->mScene.Init() || !renderer->mPost.Init()) {
        Log::Error("render: the backend's shaders could not be built; running headless");
        return nullptr;
    }
    return renderer;
}

void GlRenderer::Render(const RenderList* pScene, const DrawList* pUi, glm::ivec2 pSize) {
    // Reset before the size check, so a frame that cannot be drawn reports zero calls.
    mDrawCalls = 0;
    if (!mTarget.Resize(pSize)) return;
    mTarget.Bind();
    // glClear obeys the write masks, so they are opened first.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(mClearColor.r, mClearColor.g, mClearColor.b, mClearColor.a);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (pScene != nullptr && !pScene->views().empty()) {
        mScene.ResetStats();
        mScene.PrepareShadows(*pScene);
        // Drawing the shadow map binds its own framebuffer, so the target is bound again.
        mTarget.Bind();
        for (const CameraView& view : pScene->views()) {
            mScene.DrawView(*pScene, view, pSize, mTextures);
            // Done inside the loop, so a view's effects do not touch what later views draw.
            if (view.hasPostProcess && GlPostPass::IsActive(view.postProcess)) {
                mPost.Apply(view.postProcess, mTarget, GlScenePass::ViewportOf(view, pSize));
                ++mDrawCalls;
            }
        }
        mDrawCalls += mScene.DrawCalls();
    }
    if (pUi != nullptr) {
        mUi.Draw(*pUi, pSize, mTextures);
        mDrawCalls += mUi.DrawCalls();
    }
    mTextures.EndFrame();
    mScene.EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Present(glm::ivec2 pWindowPixels) const {
    if (mTarget.framebuffer() == 0) return;
    mTarget.BlitToWindow(pWindowPixels);
}

bool GlRenderer::SavePng(const std::string& pPath) const {
    std::vector<uint8_t> pixels;
    mTarget.Read(pixels);
    return WritePng(pPath, mTarget.size(), pixels);
}

bool WritePng(const std::string& pPath, glm::ivec2 pSize, const std::vector<uint8_t>& pPixels) {
    // The product is taken in size_t to avoid int overflow; 1920x1080 needs 8,294,400 bytes.
    if (pSize.x <= 0 || pSize.y <= 0 ||
        pPixels.size() < static_cast<size_t>(pSize.x) * static_cast<size_t>(pSize.y) * 4) {
        Log::Errorf("screenshot: nothing was drawn to write to '{}'", pPath);
        return false;
    }
    const std::filesystem::path path(pPath);
    if (path.has_parent_path()) {
        // With an error code the call does not throw; a missing directory shows up as a failed
        // write below.
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
    }
    if (stbi_write_png(pPath.c_str(), pSize.x, pSize.y, 4, pPixels.data(), pSize.x * 4) == 0) {
        Log::Errorf("screenshot: '{}' could not be written", pPath);
        return false;
    }
    return true;
}

} // namespace rk
