/*
 * Writes one debug line for each banner event and does nothing else. No listener is told and no
 * state is kept, so the events may arrive in any order.
 */
#include "sdkbridge/AndroidBannerADZRBAdCallback.h"

#include "sdkbridge/ZRBDebugger.h"

namespace Zorbel {

void AndroidBannerADZRBAdCallback::onClosed() {
    ZRBDebugger::LogDebug("onClosed");
}

void AndroidBannerADZRBAdCallback::onClicked() {
    ZRBDebugger::LogDebug("onClicked");
}

void AndroidBannerADZRBAdCallback::onSkip() {
    ZRBDebugger::LogDebug("onSkip");
}

void AndroidBannerADZRBAdCallback::onLoaded() {
    ZRBDebugger::LogDebug("onLoaded");
}

void AndroidBannerADZRBAdCallback::onLoadFail(int pCode, const std::string& pMsg) {
    // With code 3 and the message "timeout" the line reads "onLoadFail, code : 3 , msg : timeout".
    ZRBDebugger::LogDebugf("onLoadFail, code : {} , msg : {}", pCode, pMsg);
}

void AndroidBannerADZRBAdCallback::onShow() {
    ZRBDebugger::LogDebug("onShow");
}

void AndroidBannerADZRBAdCallback::onShowFail(int pCode, const std::string& pMsg) {
    ZRBDebugger::LogDebugf("onShowFail, code : {} , msg : {}", pCode, pMsg);
}

} // namespace Zorbel
