/*
 * Carries an SDK answer from the reporting thread to the game callback waiting for it. PostAnswer
 * queues the answer, the main thread later runs Deliver, and Deliver tells the observer before it
 * looks into the slot. Slots and observer are shared by the whole process.
 */
#include "sdkbridge/ZRBSDKCallback.h"

#include "platform/core/MainThreadQueue.h"
#include "sdkbridge/ZRBDebugger.h"

namespace Zorbel {

// The answer observer is not a slot and stays set.
void ZRBSDKCallback::ClearAll() {
    mInitCallback.Clear();
    mGameFocusCallback.Clear();
    mZRBUserSourceCallback.Clear();
    mZRBUserSourceCallbackWithCampaignName.Clear();
    mFunctionSwitchCalllback.Clear();
    mZRBCommonCallback.Clear();
    mRewardClickCallback.Clear();
    mInterAdCallback.Clear();
    mRewardCallback.Clear();
    mRewardShowFailedCallback.Clear();
}

void ZRBSDKCallback::PostToMainThread(std::function<void()> pAction) {
    rk::MainThreadQueue::Instance().Post(std::move(pAction));
}

namespace {
std::function<void(ZRBAnswer, bool)>& AnswerObserver() {
    static std::function<void(ZRBAnswer, bool)> sObserver;
    return sObserver;
}
} // namespace

void ZRBSDKCallback::SetAnswerObserver(std::function<void(ZRBAnswer, bool)> pObserver) {
    AnswerObserver() = std::move(pObserver);
}

void ZRBSDKCallback::Deliver(ZRBAnswer pAnswer, bool pFlag) {
    // The observer hears of the answer even when the slot is empty and no callback runs.
    if (const auto& observer = AnswerObserver()) observer(pAnswer, pFlag);
    switch (pAnswer) {
    case ZRBAnswer::InitDone:
        if (ZRBAction callback = mInitCallback.Take()) callback();
        break;
    // Focus and RewardClick read with Get because their listeners stay for the next answer; the
    // other cases use Take.
    case ZRBAnswer::Focus:
        if (ZRBBoolAction listener = mGameFocusCallback.Get()) listener(pFlag);
        break;
    case ZRBAnswer::RewardClick:
        if (ZRBAction listener = mRewardClickCallback.Get()) listener();
        break;
    case ZRBAnswer::InterDone:
        if (ZRBAction callback = mInterAdCallback.Take()) callback();
        break;
    case ZRBAnswer::Reward:
        if (ZRBBoolAction callback = mRewardCallback.Take()) callback(pFlag);
        break;
    case ZRBAnswer::RewardShowFailed:
        if (ZRBAction callback = mRewardShowFailedCallback.Take()) callback();
        break;
    }
}

void ZRBSDKCallback::PostAnswer(ZRBAnswer pAnswer, bool pFlag) {
    // Captures only the answer and its flag, so the slot is read at delivery, not at posting.
    PostToMainThread([pAnswer, pFlag] { Deliver(pAnswer, pFlag); });
}

void ZRBSDKCallback::ReportListenerFailure(const char* pWhat, const char* pError) {
    ZRBDebugger::LogErrorf("{} : the listener threw ({}); ignored", pWhat, pError);
}

} // namespace Zorbel
