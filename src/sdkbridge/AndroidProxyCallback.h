#pragma once

namespace Zorbel {

/// The SDK's lifecycle answers (Java interface idal.IZRBProxyCallback): init results, pauses and resumes.
/// Each method logs on the calling thread, then runs its effect on the main thread.
class AndroidProxyCallback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.IZRBProxyCallback";

    /// Runs and clears the start-up callback.
    void onInitSuccess();
    /// Same as onInitSuccess: the game starts either way.
    void onInitFail();
    /// Tells the focus listener false.
    void onPause();
    /// Tells the focus listener true.
    void onResume();
    /// Tells the focus listener false.
    void pauseGame();
    /// Tells the focus listener true.
    void resumeGame();

private:
    static void QueueInitDone();
    static void QueueFocus(bool pFocused);
};

} // namespace Zorbel
