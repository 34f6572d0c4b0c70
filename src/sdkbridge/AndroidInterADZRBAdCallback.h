#pragma once

#include <string>

namespace Zorbel {

/// The interstitial's answers (Java interface idal.IZRBAdCallback). Closing or failing to show runs the
/// game's interstitial callback once, on the main thread; the other events only log.
class AndroidInterADZRBAdCallback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.IZRBAdCallback";

    /// Runs and clears the interstitial callback.
    void onClosed();
    void onClicked();
    void onSkip();
    void onLoaded();
    /// Logs only; code and message are not written.
    void onLoadFail(int pCode, const std::string& pMsg);
    void onShow();
    /// Logs the failure kind by code, then runs and clears the interstitial callback.
    void onShowFail(int pCode, const std::string& pMsg);

private:
    static void QueueInterDone();
};

} // namespace Zorbel
