#pragma once

// The desktop window and its OpenGL 3.3 core context (SDL2 + epoxy). Everything GL in the backend assumes
// the context of the one open window is current on the main thread.

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace rk {

/// How the window opens.
struct GlWindowOptions {
    /// Window size in screen points (portrait 9:16 by default).
    int Width = 540;
    int Height = 960;
    bool Fullscreen = false;
    /// A hidden window still renders into its frame targets (screenshots, tests).
    bool Hidden = false;
    /// Uses SDL's offscreen driver (EGL, no display server needed) instead of the desktop's.
    bool Offscreen = false;
    bool Vsync = true;
    std::string Title = "roomkick";
};

/// An SDL window with a current OpenGL 3.3 core context.
class GlWindow {
public:
    /// Opens the window and makes its context current; null, with one error logged, when the video
    /// driver, the window or a 3.3 core context cannot be had (the caller then runs headless).
    static std::unique_ptr<GlWindow> Open(const GlWindowOptions& pOptions);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// The SDL window.
    SDL_Window* handle() const { return mWindow; }
    /// The SDL GL context (for tools that draw into the same window).
    void* context() const { return mContext; }
    /// Size of the GL drawable in pixels (larger than the window's on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    /// Size of the window in screen points (the unit of mouse events).
    glm::ivec2 WindowSize() const;
    /// Shows what was drawn (waits for the vertical blank when vsync is on).
    void Swap();
    /// Switches between desktop fullscreen and the window.
    void SetFullscreen(bool pFullscreen);
    bool IsFullscreen() const { return mFullscreen; }
    /// True when swaps wait for the vertical blank.
    bool HasVsync() const { return mVsync; }
    /// The GL implementation's renderer string.
    const std::string& RendererName() const { return mRendererName; }

private:
    GlWindow() = default;

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mFullscreen = false;
    bool mVsync = false;
    std::string mRendererName;
};

} // namespace rk
