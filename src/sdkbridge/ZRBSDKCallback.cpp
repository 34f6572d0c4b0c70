#include "sdkbridge/ZRBSDKCallback.h"

#include "platform/core/MainThreadQueue.h"
#include "sdkbridge/ZRBDebugger.h"

namespace Zorbel {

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

void ZRBSDKCallback::ReportListenerFailure(const char* pWhat, const char* pError) {
    ZRBDebugger::LogErrorf("{} : the listener threw ({}); ignored", pWhat, pError);
}

} // namespace Zorbel
