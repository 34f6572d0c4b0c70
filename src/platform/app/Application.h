#pragma once

// The application's own life: whether it is playing and how it ends. The window's close button and the
// debug panel's clear-and-quit both end the program here, so the main loop has one exit to obey.

namespace rk {

/// The running application.
class Application {
public:
    /// Asks the main loop to end once the current frame is done; logged and ignored without an engine.
    static void Quit();
    /// True while an engine runs frames and no quit has been asked for.
    static bool isPlaying();
    /// True once Quit was called for the running engine (a new engine starts without it).
    static bool IsQuitRequested();
};

} // namespace rk
