#pragma once

// The developer overlay on F3 (Dear ImGui over the window, never in the game's own screens or in
// screenshots): frame time, draw calls, awake bodies, the level and room, the last reload's result and
// the tail of the log.

#include <SDL_events.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;

/// What the loop measured for the overlay.
struct FrameStats {
    double FrameMs = 0.0;
    int DrawCalls = 0;
};

/// The overlay; lives while the window's GL context does.
class DevOverlay {
public:
    /// Log lines kept for the tail.
    static constexpr size_t LOG_LINES = 12;

    DevOverlay() = default;
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    /// Sets up ImGui on the window's current context; false (logged) when it cannot.
    bool Init(SDL_Window* pWindow, void* pContext);
    bool IsVisible() const { return mVisible; }
    void Toggle() { mVisible = !mVisible; }
    /// Gives the overlay an event; true when it took it (the pointer is over the overlay).
    bool Handle(const SDL_Event& pEvent);
    /// Draws the overlay onto the window's framebuffer (after the frame was shown there).
    void Draw(const FrameStats& pStats);
    /// The result of the last F5 reload: the scene it rebuilt, or the errors that kept the old one.
    void SetReloadResult(std::string pSummary, std::vector<std::string> pErrors);

private:
    bool mReady = false;
    bool mVisible = false;
    int mSink = 0;
    std::mutex mLogMutex;
    std::array<std::string, LOG_LINES> mLog;
    size_t mLogNext = 0;
    std::string mReloadSummary;
    std::vector<std::string> mReloadErrors;
};
