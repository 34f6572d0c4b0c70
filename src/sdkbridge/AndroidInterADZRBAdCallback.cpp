/*
 * Turns the two ways an interstitial can end, closed or not shown, into one InterDone answer
 * posted through ZRBSDKCallback.
 */
#include "sdkbridge/AndroidInterADZRBAdCallback.h"

#include "sdkbridge/AdShowFailCodeType.h"
#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

// The answer carries no result, so the game goes on after a failed show exactly as after a closed
// ad.
void AndroidInterADZRBAdCallback::QueueInterDone() {
    ZRBSDKCallback::PostAnswer(ZRBAnswer::InterDone);
}

void AndroidInterADZRBAdCallback::onClosed() {
    ZRBDebugger::LogDebug("onClosed");
    QueueInterDone();
}

void AndroidInterADZRBAdCallback::onClicked() {
    ZRBDebugger::LogDebug("onClicked");
}

void AndroidInterADZRBAdCallback::onSkip() {
    ZRBDebugger::LogDebug("onSkip");
}

void AndroidInterADZRBAdCallback::onLoaded() {
    ZRBDebugger::LogDebug("onLoaded");
}

void AndroidInterADZRBAdCallback::onLoadFail(int /*pCode*/, const std::string& /*pMsg*/) {
    ZRBDebugger::LogDebug("onLoadFail");
}

void AndroidInterADZRBAdCallback::onShow() {
    ZRBDebugger::LogDebug("onShow");
}

void AndroidInterADZRBAdCallback::onShowFail(int pCode, const std::string& /*pMsg*/) {
    ZRBDebugger::LogDebug("onShowFail");
    // Codes 59 and 58 are tested by value; 57 and every other number, say 60, fall to the last
    // branch and log as AdShowFailReal.
    if (pCode == static_cast<int>(AdShowFailCodeType::AdIsReadyCannotShow))
        ZRBDebugger::LogDebug("iv show failed - AdIsReadyCannotShow");
    else if (pCode == static_cast<int>(AdShowFailCodeType::AdIsNotReady))
        ZRBDebugger::LogDebug("iv show failed - AdIsNotReady");
    else
        ZRBDebugger::LogDebug("iv show failed - AdShowFailReal");
    // Stands after the branches so that each code, known or not, ends the game's wait.
    QueueInterDone();
}

} // namespace Zorbel
