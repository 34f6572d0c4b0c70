#include "platform/render/gl/GlWindow.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace rk {
namespace {

constexpr int REQUIRED_GL_VERSION = 33;

/// Keeps every library loaded so far (the GL driver and what it pulled in) mapped until the process
/// ends. Closing the window unloads the driver otherwise, and the caches it keeps in its own statics
/// are then found unreachable at exit: a leak checker reports the driver's memory as ours. A driver
/// kept is also not loaded again for the next window.
void PinLoadedLibraries() {
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void*) {
            if (pInfo->dlpi_name != nullptr && pInfo->dlpi_name[0] != '\0')
                if (void* handle = dlopen(pInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
            return 0;
        },
        nullptr);
#endif
}

} // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const GlWindowOptions& pOptions) {
    if (pOptions.Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches arrive as touch events; the mouse copies SDL would make of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Errorf("window: no video driver ({}); running headless", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<GlWindow> window(new GlWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (pOptions.Hidden) flags |= SDL_WINDOW_HIDDEN;
    if (pOptions.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->mWindow = SDL_CreateWindow(pOptions.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       pOptions.Width, pOptions.Height, flags);
    if (window->mWindow == nullptr) {
        Log::Errorf(
            "window: SDL could not open a {}x{} OpenGL window on the '{}' driver ({}); running headless",
            pOptions.Width, pOptions.Height, SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
    window->mFullscreen = pOptions.Fullscreen;
    window->mContext = SDL_GL_CreateContext(window->mWindow);
    if (window->mContext == nullptr) {
        Log::Errorf("window: no OpenGL 3.3 core context on the '{}' driver ({}); running headless",
                    SDL_GetCurrentVideoDriver(), SDL_GetError());
        return nullptr;
    }
    PinLoadedLibraries();
    const int version = epoxy_gl_version();
    if (version < REQUIRED_GL_VERSION) {
        Log::Errorf("window: OpenGL {}.{} is too old (3.3 core is needed); running headless", version / 10,
                    version % 10);
        return nullptr;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->mRendererName = renderer != nullptr ? renderer : "unknown";
    // Adaptive sync first, plain vsync second; some drivers have neither and the loop paces itself.
    window->mVsync = pOptions.Vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!pOptions.Vsync) SDL_GL_SetSwapInterval(0);
    Log::Infof("window: OpenGL {}.{} on {} ({} driver)", version / 10, version % 10, window->mRendererName,
               SDL_GetCurrentVideoDriver());
    return window;
}

GlWindow::~GlWindow() {
    if (mContext != nullptr) SDL_GL_DeleteContext(mContext);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::DrawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(mWindow, &size.x, &size.y);
    return size;
}

glm::ivec2 GlWindow::WindowSize() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(mWindow, &size.x, &size.y);
    return size;
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(mWindow);
}

void GlWindow::SetFullscreen(bool pFullscreen) {
    if (pFullscreen == mFullscreen) return;
    if (SDL_SetWindowFullscreen(mWindow, pFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("window: fullscreen could not be switched ({})", SDL_GetError());
        return;
    }
    mFullscreen = pFullscreen;
}

} // namespace rk
