#include "app/WindowLoop.h"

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

#include <algorithm>
#include <chrono>
#include <cmath>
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
// Game seconds a driver's end-of-run screenshot waits for a scene loaded on its last frame.
constexpr double SCREENSHOT_SETTLE_SECONDS = 0.5;
// The touch device a driver's fingers come from (any id no real device has).
constexpr SDL_TouchID BOT_TOUCH_ID = 0x524b;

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
    // A driver played faster than real time must not wait for the display's refresh.
    window.Vsync = pOptions.Screenshot.empty() && pOptions.Speed == 1.0;
    loop->mWindow = rk::GlWindow::Open(window);
    if (loop->mWindow == nullptr) return nullptr;
    loop->mRenderer = rk::GlRenderer::Create();
    if (loop->mRenderer == nullptr) return nullptr;
    loop->mRenderer->SetClearColor({0.08f, 0.09f, 0.12f, 1.f});
    WindowLoop* self = loop.get();
    loop->mInput.DelQuit = [self] {
        self->mQuit = true;
        self->mInput.feed().Quit();
    };
    loop->mInput.DelFocus = [self](bool pFocused) { self->SetFocus(pFocused); };
    loop->mInput.DelToggleFullscreen = [self] {
        self->mWindow->SetFullscreen(!self->mWindow->IsFullscreen());
    };
    loop->mInput.DelBack = [self] { self->mInput.feed().Back(); };
    loop->mInput.DelSubmit = [self] { self->mInput.feed().Submit(); };
    loop->mInput.feed().DelReload = [self] { self->Reload(); };
    loop->mInput.DelReload = [self] { self->mInput.feed().Reload(); };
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

uint32_t WindowLoop::WindowId() const {
    return SDL_GetWindowID(mWindow->handle());
}

void WindowLoop::SetFocus(bool pFocused) {
    if (pFocused == mFocused) return;
    mFocused = pFocused;
    mInput.feed().Focus(pFocused);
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
        // A replay feeds the game itself: the window's own input only closes it.
        if (mInputOwned) {
            if (event.type == SDL_QUIT) mQuit = true;
            continue;
        }
        mInput.Handle(event, points, pixels);
    }
}

void WindowLoop::PushPointer(char pKind, int pPointer, glm::vec2 pShare) {
    SDL_Event event{};
    if (pPointer == 0) {
        // Window points, origin top-left, as the mouse reports them.
        const glm::vec2 points(mWindow->WindowSize());
        const int x = static_cast<int>(std::lround(pShare.x * points.x));
        const int y = static_cast<int>(std::lround((1.f - pShare.y) * points.y));
        if (pKind == 'M') {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = SDL_GetWindowID(mWindow->handle());
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.type = pKind == 'D' ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = SDL_GetWindowID(mWindow->handle());
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = pKind == 'D' ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
    } else {
        // Shares of the window, origin top-left, as a touch screen reports them.
        event.type = pKind == 'D' ? SDL_FINGERDOWN : pKind == 'M' ? SDL_FINGERMOTION : SDL_FINGERUP;
        event.tfinger.touchId = BOT_TOUCH_ID;
        event.tfinger.fingerId = pPointer;
        event.tfinger.x = pShare.x;
        event.tfinger.y = 1.f - pShare.y;
        event.tfinger.pressure = pKind == 'U' ? 0.f : 1.f;
    }
    if (SDL_PushEvent(&event) < 0)
        rk::Log::Warningf("window: a pushed pointer event was lost ({})", SDL_GetError());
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
    rk::UISystem* ui = rk::UISystem::Find();
    if (ui != nullptr && ui->drawListStale()) ui->Rebuild();
    rk::RenderSystem* scene = rk::RenderSystem::Find();
    // A scene loaded outside a frame (F5) leaves the last frame's list pointing at the old one.
    if (scene != nullptr && scene->listStale()) scene->Build();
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
    return SaveScreenshot();
}

int WindowLoop::SaveScreenshot() {
    DrawFrame();
    if (!mRenderer->SavePng(mOptions.Screenshot)) return 1;
    const glm::ivec2 size = mRenderer->FrameSize();
    // The run's result, printed whatever the log level (as the headless run's summary).
    std::printf("screenshot: %s (%dx%d, %.2f s game time, %d draw calls)\n", mOptions.Screenshot.c_str(),
                size.x, size.y, rk::Time::time(), mRenderer->DrawCalls());
    std::fflush(stdout);
    return 0;
}

int WindowLoop::Run(rk::Engine& pEngine, const WindowDriver* pDriver) {
    if (!mOptions.Screenshot.empty() && pDriver == nullptr) return RunScreenshot(pEngine);
    mEngine = &pEngine;
    mInputOwned = pDriver != nullptr && pDriver->OwnsInput;
    const bool fixedFrames = pDriver != nullptr && pDriver->FixedFrames;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    auto due = start;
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
            due = Clock::now();
            continue;
        }
        if (seconds > MAX_FRAME_SECONDS) seconds = MAX_FRAME_SECONDS;
        if (!mInputOwned) mInput.feed().Screen(mWindow->DrawableSize());
        if (pDriver != nullptr) {
            // The driver's touches reach the game through the window's event queue, as a player's do.
            if (pDriver->DelBeforeFrame) pDriver->DelBeforeFrame();
            PumpEvents();
        }
        if (!mInputOwned) mInput.Update();
        // A driver's fixed frames are the engine's: game time never depends on how fast this machine
        // draws, so its level lines are the same as headless. Every frame's length is recorded as stepped,
        // so a person's frames replay exactly too.
        double step = fixedFrames || frames == 0 ? pEngine.Options().FixedFrameSeconds : seconds;
        if (pDriver != nullptr && pDriver->DelFrameSeconds) step = pDriver->DelFrameSeconds();
        mInput.feed().FrameLength(step);
        pEngine.StepFrame(step);
        ++frames;
        if (pDriver != nullptr && pDriver->DelAfterFrame) pDriver->DelAfterFrame();
        DrawFrame();
        mRenderer->Present(mWindow->DrawableSize());
        DrawOverlay(seconds * 1000.0);
        mWindow->Swap();
        if (QuitRequested()) break;
        if (pDriver != nullptr && pDriver->DelFinished && pDriver->DelFinished()) break;
        if (mOptions.Frames && frames >= *mOptions.Frames) break;
        if (mOptions.Seconds &&
            std::chrono::duration<double>(Clock::now() - start).count() >= *mOptions.Seconds)
            break;
        // Without vsync (or faster than the target) the loop waits out the rest of the frame itself. A
        // driver's frames are due one fixed frame (over the speed) after the last, so a slow frame is caught
        // up.
        const int rate =
            rk::Device::TargetFrameRate() > 0 ? rk::Device::TargetFrameRate() : DEFAULT_FRAME_RATE;
        const double length = fixedFrames ? pEngine.Options().FixedFrameSeconds / mOptions.Speed : 1.0 / rate;
        due = (fixedFrames ? std::max(due, now - std::chrono::seconds(1)) : now) +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(length));
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    rk::Log::Infof("window: closed after {} frames", frames);
    if (pDriver != nullptr && pDriver->DelRunEnded) pDriver->DelRunEnded();
    // The driver's run pictured as it ended. Its last frame may have loaded the next scene, which shows
    // nothing yet: that scene gets a moment of its own first.
    if (!mOptions.Screenshot.empty()) {
        const double until = rk::Time::time() + SCREENSHOT_SETTLE_SECONDS;
        while (rk::Time::time() + 1e-9 < until && !mQuit) {
            PumpEvents();
            pEngine.StepFrame();
        }
        return SaveScreenshot();
    }
    return 0;
}
