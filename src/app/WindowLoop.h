#pragma once

// Desktop play: the window, its GL renderer and the input glue around the engine's frame loop.

#include "app/InputMapper.h"

#ifdef RK_HAS_IMGUI
#include "app/DevOverlay.h"
#endif

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rk {
class Engine;
class GlRenderer;
class GlWindow;
} // namespace rk

/// What plays besides (or instead of) the person at the window: the autoplay bot, a replay, or the level
/// report watching a person's play; called around every frame.
struct WindowDriver {
    /// Every frame is one fixed engine frame (the bot's, a bot's replay); false: frames as long as the
    /// window loop takes them, or as DelFrameSeconds says.
    bool FixedFrames = true;
    /// The driver feeds all the game's input itself (a replay): the window's own events only close it.
    bool OwnsInput = false;
    /// Before the frame's events are handled: the driver gives its input (through PushPointer, or the
    /// input feed when it owns the input).
    std::function<void()> DelBeforeFrame;
    /// The length of the frame about to be stepped (a replay's recorded one); unset: the loop's own.
    std::function<double()> DelFrameSeconds;
    /// After the engine's frame.
    std::function<void()> DelAfterFrame;
    /// True once the driver's run is over: the window closes.
    std::function<bool()> DelFinished;
    /// Once, as the loop ends and before an end-of-run screenshot steps its extra frames.
    std::function<void()> DelRunEnded;
};

/// How the window plays.
struct WindowLoopOptions {
    /// Window size in points; portrait 9:16 by default.
    glm::ivec2 Size{540, 960};
    bool Fullscreen = false;
    /// Without a reachable display the window is made with SDL's offscreen (EGL) driver, hidden.
    bool Offscreen = false;
    /// When set: run fixed frames to ScreenshotAt seconds of game time, write this PNG and stop (with a
    /// driver: the picture as its run ends, half a second of game time later).
    std::string Screenshot;
    double ScreenshotAt = 0.0;
    /// Stop after this many frames or seconds of real time (for scripted runs).
    std::optional<int64_t> Frames;
    std::optional<double> Seconds;
    /// Game time per real time while the bot plays (a designer watching it, a test not waiting for it).
    double Speed = 1.0;
};

/// The open window and what draws into it.
class WindowLoop {
public:
    /// Opens the window and the renderer; null (one error logged) when either cannot be made, and the
    /// game then runs headless.
    static std::unique_ptr<WindowLoop> Open(const WindowLoopOptions& pOptions);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Plays until the window closes (or the options' frame, time or screenshot end comes); the exit code.
    /// With a driver, it plays through the window's input and every frame is one fixed engine frame, so
    /// its run (and a replay) goes as it goes headless.
    int Run(rk::Engine& pEngine, const WindowDriver* pDriver = nullptr);
    /// A pointer event (kind D, M or U; shares of the window from its lower left) as the window system
    /// would deliver it: pointer 0 as the mouse, the others as touch fingers. It reaches the game with
    /// the next frame's events.
    void PushPointer(char pKind, int pPointer, glm::vec2 pShare);
    /// Draws the engine's last frame into the window's frame target.
    void DrawFrame();
    /// The input glue (tests feed it events).
    InputMapper& input() { return mInput; }
    /// The window system's id of the window (events pushed for it carry it).
    uint32_t WindowId() const;
    rk::GlRenderer& renderer() { return *mRenderer; }

private:
    WindowLoop() = default;
    int RunScreenshot(rk::Engine& pEngine);
    /// Draws the last frame again and writes it to the screenshot file; the exit code.
    int SaveScreenshot();
    void SetFocus(bool pFocused);
    void PumpEvents();
    /// F5: the content files read afresh and the active scene rebuilt; the old one stays on errors.
    void Reload();
    void DrawOverlay(double pFrameMs);

    WindowLoopOptions mOptions;
    std::unique_ptr<rk::GlWindow> mWindow;
    std::unique_ptr<rk::GlRenderer> mRenderer;
    InputMapper mInput;
#ifdef RK_HAS_IMGUI
    DevOverlay mOverlay;
#endif
    rk::Engine* mEngine = nullptr;
    bool mQuit = false;
    bool mFocused = true;
    bool mInputOwned = false;
};
