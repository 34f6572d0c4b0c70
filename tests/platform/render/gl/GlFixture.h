#pragma once

#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gltest {

inline constexpr const char* NO_CONTEXT =
    "no OpenGL 3.3 context could be made with SDL's offscreen (EGL) driver; "
    "install Mesa's EGL and GL drivers (scripts/setup) to run the GL tests";

/// Opens a hidden offscreen (EGL) window of pSize and a renderer on it; both stay null when no context can
/// be made.
inline void OpenOffscreen(glm::ivec2 pSize, std::unique_ptr<rk::GlWindow>& pWindow,
                          std::unique_ptr<rk::GlRenderer>& pRenderer) {
    rk::GlWindowOptions options;
    options.Width = pSize.x;
    options.Height = pSize.y;
    options.Hidden = true;
    options.Offscreen = true;
    options.Vsync = false;
    pWindow = rk::GlWindow::Open(options);
    if (pWindow != nullptr) pRenderer = rk::GlRenderer::Create();
}

/// A hidden offscreen (EGL) window shared by the suite, a fresh engine per test and a small screen so
/// frames are cheap; every test skips when no GL context can be made here.
class GlFixture : public uitest::UiFixture {
protected:
    static constexpr glm::ivec2 SCREEN{270, 480};

    static void SetUpTestSuite() { OpenOffscreen(SCREEN, sWindow, sRenderer); }
    static void TearDownTestSuite() {
        sRenderer.reset();
        sWindow.reset();
    }

    void SetUp() override {
        if (sRenderer == nullptr) GTEST_SKIP() << NO_CONTEXT;
        rk::Device::SetScreenSize(SCREEN);
    }

    /// Runs a frame, draws the UI and reads the picture back.
    void RenderFrame() {
        mEngine->StepFrame();
        sRenderer->SetClearColor(rk::Color::Black());
        const rk::RenderSystem* scene = rk::RenderSystem::Find();
        sRenderer->Render(scene != nullptr ? &scene->renderList() : nullptr, &Ui().drawList(), SCREEN);
        sRenderer->ReadPixels(mPixels);
        // RK_GL_TEST_PICTURES=<folder> keeps each test's picture for a look.
        if (const char* folder = std::getenv("RK_GL_TEST_PICTURES")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string suffix = mPictures++ > 0 ? "_" + std::to_string(mPictures) : "";
            rk::WritePng(std::string(folder) + "/" + info->name() + suffix + ".png", SCREEN, mPixels);
        }
    }

    /// The colour at a screen pixel (origin lower-left, as the UI counts).
    glm::ivec4 PixelAt(int pX, int pY) const {
        // Off the picture reads as an impossible colour, so a misplaced probe fails instead of crashing.
        if (pX < 0 || pY < 0 || pX >= SCREEN.x || pY >= SCREEN.y || mPixels.empty()) return glm::ivec4(-1);
        const size_t at = (static_cast<size_t>(SCREEN.y - 1 - pY) * SCREEN.x + static_cast<size_t>(pX)) * 4;
        return {mPixels[at], mPixels[at + 1], mPixels[at + 2], mPixels[at + 3]};
    }
    /// The colour at a screen point (origin lower-left), rounded down to its pixel.
    glm::ivec4 PixelAt(glm::vec2 pScreen) const {
        return PixelAt(static_cast<int>(pScreen.x), static_cast<int>(pScreen.y));
    }
    /// The pixel under a canvas position measured from the screen's centre (canvas units).
    glm::ivec4 CanvasPixel(glm::vec2 pFromCentre) const {
        const float scale = static_cast<float>(SCREEN.x) / 1080.f;
        const glm::vec2 p = glm::vec2(SCREEN) * 0.5f + pFromCentre * scale;
        return PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    static inline std::unique_ptr<rk::GlWindow> sWindow;
    static inline std::unique_ptr<rk::GlRenderer> sRenderer;
    std::vector<uint8_t> mPixels;
    int mPictures = 0;
};

/// Colour channels within a tolerance of an expected 0..255 RGB.
::testing::AssertionResult Near(glm::ivec4 pActual, glm::ivec3 pExpected, int pTolerance = 8);

} // namespace gltest
