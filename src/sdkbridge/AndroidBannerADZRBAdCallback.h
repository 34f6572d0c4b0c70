#pragma once

#include <string>

namespace Zorbel {

/// The banner's answers (Java interface idal.IZRBAdCallback); every event only logs.
class AndroidBannerADZRBAdCallback {
public:
    /// The Java interface, relative to the SDK's root package.
    static constexpr const char* JAVA_INTERFACE = "idal.IZRBAdCallback";

    void onClosed();
    void onClicked();
    void onSkip();
    void onLoaded();
    void onLoadFail(int pCode, const std::string& pMsg);
    void onShow();
    void onShowFail(int pCode, const std::string& pMsg);
};

} // namespace Zorbel
