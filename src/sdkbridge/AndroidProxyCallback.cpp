/*
 * Folds six lifecycle events into two answers posted through ZRBSDKCallback: InitDone, and Focus
 * with a flag. No focus state is remembered here, so onPause followed by pauseGame posts false
 * twice.
 */
#include "sdkbridge/AndroidProxyCallback.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

void AndroidProxyCallback::QueueInitDone() {
    ZRBSDKCallback::PostAnswer(ZRBAnswer::InitDone);
}

void AndroidProxyCallback::QueueFocus(bool pFocused) {
    ZRBSDKCallback::PostAnswer(ZRBAnswer::Focus, pFocused);
}

void AndroidProxyCallback::onInitSuccess() {
    ZRBDebugger::LogDebug("onInitSuccess in AndroidProxyCallback");
    QueueInitDone();
}

void AndroidProxyCallback::onInitFail() {
    ZRBDebugger::LogDebug("onInitFail");
    // The failure shows only in the log; without this post the start-up callback would not run
    // after a failed init.
    QueueInitDone();
}

void AndroidProxyCallback::onPause() {
    ZRBDebugger::LogDebug("onPause");
    QueueFocus(false);
}

void AndroidProxyCallback::onResume() {
    ZRBDebugger::LogDebug("onResume");
    QueueFocus(true);
}

void AndroidProxyCallback::pauseGame() {
    ZRBDebugger::LogDebug("pauseGame");
    QueueFocus(false);
}

void AndroidProxyCallback::resumeGame() {
    ZRBDebugger::LogDebug("resumeGame");
    QueueFocus(true);
}

} // namespace Zorbel
