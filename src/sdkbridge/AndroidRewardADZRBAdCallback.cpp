/*
 * Passes three of the reward ad's events on to the game through ZRBSDKCallback::PostAnswer, each
 * as its own kind of answer, and only logs the other five.
 */
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkbridge/ZRBSDKCallback.h"

namespace Zorbel {

// Closing posts nothing, so the outcome of a shown ad reaches the game through onReward alone.
void AndroidRewardADZRBAdCallback::onClosed() {
    ZRBDebugger::LogDebug("AndroidRewardADZRBAdCallback onClosed");
}

void AndroidRewardADZRBAdCallback::onClicked() {
    ZRBDebugger::LogDebug("AndroidRewardADZRBAdCallback onClicked");
    ZRBSDKCallback::PostAnswer(ZRBAnswer::RewardClick);
}

void AndroidRewardADZRBAdCallback::onSkip() {
    ZRBDebugger::LogDebug("AndroidRewardADZRBAdCallback onSkip");
}

void AndroidRewardADZRBAdCallback::onLoaded() {
    ZRBDebugger::LogDebug("AndroidRewardADZRBAdCallback onLoaded");
}

void AndroidRewardADZRBAdCallback::onLoadFail(int pCode, const std::string& pMsg) {
    ZRBDebugger::LogDebugf("AndroidRewardADZRBAdCallback onLoadFail, code : {} , msg : {}", pCode, pMsg);
}

void AndroidRewardADZRBAdCallback::onShow() {
    ZRBDebugger::LogDebug("AndroidRewardADZRBAdCallback onShow");
}

void AndroidRewardADZRBAdCallback::onShowFail(int pCode, const std::string& pMsg) {
    ZRBDebugger::LogDebugf("AndroidRewardADZRBAdCallback onShowFail, code : {} , msg : {}", pCode, pMsg);
    // This is not a Reward answer with false: a caller that must react to a failed show needs the
    // show-failed callback as well.
    ZRBSDKCallback::PostAnswer(ZRBAnswer::RewardShowFailed);
}

void AndroidRewardADZRBAdCallback::onReward(const std::string& pMsg, int pCode, bool pIsReward) {
    ZRBDebugger::LogDebugf("onReward, msg : {} , code : {} , isReward : {}", pMsg, pCode,
                           ZRBDebugger::BoolText(pIsReward));
    // A false result is posted too; the code and message go no further than the log.
    ZRBSDKCallback::PostAnswer(ZRBAnswer::Reward, pIsReward);
}

} // namespace Zorbel
