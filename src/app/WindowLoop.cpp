#include "app/WindowLoop.h"

#include "app/PanelKeys.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/UISystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

// The application layer (Application::Quit from the game's own quit buttons) may not be built yet.
#if __has_include("platform/app/Application.h")
#include "platform/app/Application.h"
#define RK_HAS_APPLICATION 1
#endif

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

/// True once the game asked to quit (it takes effect after the frame that asked).
bool QuitRequested() {
#ifdef RK_HAS_APPLICATION
    return rk::Application::IsQuitRequested();
#else
    return false;
#endif
}

constexpr int DEFAULT_FRAME_RATE = 60;
// Frames longer than this are a stall (a debugger, a dragged window); the engine clamps them anyway.
constexpr double MAX_FRAME_SECONDS = 1.0 / 3.0;
// While paused the loop only waits for events; this bounds how late a redraw can come.
constexpr int PAUSED_WAIT_MS = 100;

} // namespace

std::unique_ptr<WindowLoop> WindowLoop::Open(const WindowLoopOptions& pOptions) {
    std::unique_ptr<WindowLoop> loop(new WindowLoop());
    loop->mOptions = pOptions;
    rk::GlWindowOptions window;
    window.Width = pOptions.Size.x;
    window.Height = pOptions.Size.y;
    window.Fullscreen = pOptions.Fullscreen;
    window.Offscreen = pOptions.Offscreen;
    // A screenshot run draws into its frame target only; nothing needs to appear on the desktop.
    window.Hidden = pOptions.Offscreen || !pOptions.Screenshot.empty();
    window.Vsync = pOptions.Screenshot.empty();
    loop->mWindow = rk::GlWindow::Open(window);
    if (loop->mWindow == nullptr) return nullptr;
    loop->mRenderer = rk::GlRenderer::Create();
    if (loop->mRenderer == nullptr) return nullptr;
    loop->mRenderer->SetClearColor({0.08f, 0.09f, 0.12f, 1.f});
    WindowLoop* self = loop.get();
    loop->mInput.DelQuit = [self] { self->mQuit = true; };
    loop->mInput.DelFocus = [self](bool pFocused) { self->SetFocus(pFocused); };
    loop->mInput.DelToggleFullscreen = [self] {
        self->mWindow->SetFullscreen(!self->mWindow->IsFullscreen());
    };
    loop->mInput.DelBack = [] { PressBackButton(); };
    loop->mInput.DelSubmit = [] { PressDefaultButton(); };
    loop->mInput.DelReload = [self] { self->Reload(); };
#ifdef RK_HAS_IMGUI
    if (loop->mOverlay.Init(loop->mWindow->handle(), loop->mWindow->context()))
        loop->mInput.DelToggleOverlay = [self] { self->mOverlay.Toggle(); };
#endif
    rk::Device::SetScreenSize(loop->mWindow->DrawableSize());
    return loop;
}

WindowLoop::~WindowLoop() {
    // The renderer's GL objects go before the context that holds them.
    mRenderer.reset();
    mWindow.reset();
}

void WindowLoop::SetFocus(bool pFocused) {
    if (pFocused == mFocused) return;
    mFocused = pFocused;
    // The phone's background rule: no game time passes and nothing is heard while the player is away.
    SDL_PauseAudio(pFocused ? 0 : 1);
    rk::Log::Infof("window: {}", pFocused ? "focus back, playing" : "focus lost, paused and muted");
}

void WindowLoop::PumpEvents() {
    const glm::ivec2 points = mWindow->WindowSize();
    const glm::ivec2 pixels = mWindow->DrawableSize();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
#ifdef RK_HAS_IMGUI
        if (mOverlay.Handle(event)) continue;
#endif
        mInput.Handle(event, points, pixels);
    }
}

void WindowLoop::Reload() {
    if (mEngine == nullptr || mEngine->ActiveScene() == nullptr) return;
    const std::string scene = mEngine->ActiveScene()->name();
    std::vector<std::string> errors;
    const int sink = rk::Log::AddSink([&errors](rk::LogLevel pLevel, std::string_view pLine) {
        if (pLevel >= rk::LogLevel::Warning) errors.emplace_back(pLine);
    });
    rk::Log::Infof("reload: reading the content files of '{}' again", scene);
    rk::Resources::ClearCache();
    const bool loaded = mEngine->LoadSceneImmediate(scene);
    rk::Log::RemoveSink(sink);
    const std::string summary = loaded ? "reload: '" + scene + "' rebuilt from disk"
                                       : "reload: '" + scene + "' did not load; the old scene stays";
    rk::Log::Info(summary);
#ifdef RK_HAS_IMGUI
    mOverlay.SetReloadResult(summary, std::move(errors));
#endif
}

void WindowLoop::DrawOverlay(double pFrameMs) {
#ifdef RK_HAS_IMGUI
    // Over the shown frame in the window's own framebuffer: never part of a screenshot.
    glm::ivec2 pixels = mWindow->DrawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixels.x, pixels.y);
    mOverlay.Draw({pFrameMs, mRenderer->DrawCalls()});
#else
    (void)pFrameMs;
#endif
}

void WindowLoop::DrawFrame() {
    const glm::ivec2 pixels = mWindow->DrawableSize();
    const rk::UISystem* ui = rk::UISystem::Find();
    const rk::RenderSystem* scene = rk::RenderSystem::Find();
    mRenderer->Render(scene != nullptr ? &scene->renderList() : nullptr,
                      ui != nullptr ? &ui->drawList() : nullptr, pixels);
}

int WindowLoop::RunScreenshot(rk::Engine& pEngine) {
    // Fixed frames make the picture the same on every machine, however slow its renderer.
    while (rk::Time::time() + 1e-9 < mOptions.ScreenshotAt && !mQuit && !QuitRequested()) {
        PumpEvents();
        rk::Device::SetScreenSize(mWindow->DrawableSize());
        pEngine.StepFrame();
    }
    if (rk::Time::frameCount() == 0) pEngine.StepFrame();
    DrawFrame();
    if (!mRenderer->SavePng(mOptions.Screenshot)) return 1;
    const glm::ivec2 size = mRenderer->FrameSize();
    // The run's result, printed whatever the log level (as the headless run's summary).
    std::printf("screenshot: %s (%dx%d, %.2f s game time, %d draw calls)\n", mOptions.Screenshot.c_str(),
                size.x, size.y, rk::Time::time(), mRenderer->DrawCalls());
    std::fflush(stdout);
    return 0;
}

int WindowLoop::Run(rk::Engine& pEngine) {
    if (!mOptions.Screenshot.empty()) return RunScreenshot(pEngine);
    mEngine = &pEngine;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    int64_t frames = 0;
    while (!mQuit) {
        PumpEvents();
        if (mQuit) break;
        const auto now = Clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!mFocused) {
            // Paused: keep the window answering and the picture up, but run no frames.
            DrawFrame();
            mRenderer->Present(mWindow->DrawableSize());
            mWindow->Swap();
            SDL_WaitEventTimeout(nullptr, PAUSED_WAIT_MS);
            continue;
        }
        if (seconds > MAX_FRAME_SECONDS) seconds = MAX_FRAME_SECONDS;
        rk::Device::SetScreenSize(mWindow->DrawableSize());
        mInput.Update();
        pEngine.StepFrame(frames == 0 ? pEngine.Options().FixedFrameSeconds : seconds);
        ++frames;
        DrawFrame();
        mRenderer->Present(mWindow->DrawableSize());
        DrawOverlay(seconds * 1000.0);
        mWindow->Swap();
        if (QuitRequested()) break;
        if (mOptions.Frames && frames >= *mOptions.Frames) break;
        if (mOptions.Seconds &&
            std::chrono::duration<double>(Clock::now() - start).count() >= *mOptions.Seconds)
            break;
        // Without vsync (or faster than the target) the loop waits out the rest of the frame itself.
        const int rate =
            rk::Device::TargetFrameRate() > 0 ? rk::Device::TargetFrameRate() : DEFAULT_FRAME_RATE;
        const auto due =
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    rk::Log::Infof("window: closed after {} frames", frames);
    return 0;
}
