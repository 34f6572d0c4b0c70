#pragma once

#include <string>

namespace Zorbel {

/// The reward ad's answers (Java interface idal.IZRBRewardADCallback). The reward result, the show
/// failure and clicks reach the game on the main thread; the other events only log.
class AndroidRewardADZRBAdCallback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.IZRBRewardADCallback";

    void onClosed();
    /// Tells the reward-click listener (kept).
    void onClicked();
    void onSkip();
    void onLoaded();
    void onLoadFail(int pCode, const std::string& pMsg);
    void onShow();
    /// Runs and clears the show-failed callback; the reward callback stays stored.
    void onShowFail(int pCode, const std::string& pMsg);
    /// Runs the reward callback with pIsReward and clears it; the show-failed callback stays stored.
    void onReward(const std::string& pMsg, int pCode, bool pIsReward);
};

} // namespace Zorbel
