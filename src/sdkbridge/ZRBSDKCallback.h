#pragma once

#include "sdkbridge/CommonCallbackCode.h"
#include "sdkbridge/FunctionType.h"
#include "sdkbridge/ZRBCallbackSlot.h"

#include <exception>
#include <functional>
#include <string>

namespace Zorbel {

/// A game callback without arguments.
using ZRBAction = std::function<void()>;
/// A game callback with one flag (focus, reward earned).
using ZRBBoolAction = std::function<void(bool)>;
/// The user-source listener: (isOrganic, userSource).
using ZRBUserSourceAction = std::function<void(bool, const std::string&)>;
/// The user-source listener with the campaign: (isOrganic, userSource, campaignName).
using ZRBUserSourceCampaignAction = std::function<void(bool, const std::string&, const std::string&)>;
/// The function-switch listener: (function, switched on).
using ZRBFunctionSwitchAction = std::function<void(FunctionType, bool)>;
/// The common listener: (code, message).
using ZRBCommonAction = std::function<void(CommonCallbackCode, const std::string&)>;

/// One answer of the SDK as the game receives it on the main thread: the callback it runs. Every answer an
/// SDK thread sends goes through ZRBSDKCallback::Deliver, so a recording can note it at its frame and a
/// replay can give it again at the same frame.
enum class ZRBAnswer { InitDone, Focus, RewardClick, InterDone, Reward, RewardShowFailed };

/// The registry that keeps the game's callbacks between a request to the SDK and its answer; one slot
/// per kind of callback, all empty at start. The native callbacks read the slots, partly on the SDK's
/// threads; see each handler for whether a slot is used once or kept.
class ZRBSDKCallback {
public:
    /// The start-up callback; used once by the first init result.
    static inline ZRBCallbackSlot<void()> mInitCallback;
    /// The focus listener (false on pause, true on resume); kept.
    static inline ZRBCallbackSlot<void(bool)> mGameFocusCallback;
    /// The user-source listener; used once.
    static inline ZRBCallbackSlot<void(bool, const std::string&)> mZRBUserSourceCallback;
    /// The user-source listener with campaign name; used once.
    static inline ZRBCallbackSlot<void(bool, const std::string&, const std::string&)>
        mZRBUserSourceCallbackWithCampaignName;
    /// The function-switch listener; kept.
    static inline ZRBCallbackSlot<void(FunctionType, bool)> mFunctionSwitchCalllback;
    /// The common listener; used once.
    static inline ZRBCallbackSlot<void(CommonCallbackCode, const std::string&)> mZRBCommonCallback;
    /// The reward-click listener; kept.
    static inline ZRBCallbackSlot<void()> mRewardClickCallback;
    /// The callback of the interstitial being shown; used once.
    static inline ZRBCallbackSlot<void()> mInterAdCallback;
    /// The reward callback of the reward ad being shown; used once.
    static inline ZRBCallbackSlot<void(bool)> mRewardCallback;
    /// The show-failed callback of the reward ad being shown; used once.
    static inline ZRBCallbackSlot<void()> mRewardShowFailedCallback;

    /// Stores the start-up callback.
    static void SetInitCallback(ZRBAction pCallback) { mInitCallback.Set(std::move(pCallback)); }
    /// Stores the focus listener.
    static void SetGameFocusCallback(ZRBBoolAction pCallback) {
        mGameFocusCallback.Set(std::move(pCallback));
    }
    /// Stores the common listener.
    static void SetZRBCommonCallback(ZRBCommonAction pCallback) {
        mZRBCommonCallback.Set(std::move(pCallback));
    }
    /// Stores the user-source listener.
    static void SetZRBUserSourceCallback(ZRBUserSourceAction pCallback) {
        mZRBUserSourceCallback.Set(std::move(pCallback));
    }
    /// Stores the user-source listener with campaign name.
    static void SetZRBUserSourceCallback(ZRBUserSourceCampaignAction pCallback) {
        mZRBUserSourceCallbackWithCampaignName.Set(std::move(pCallback));
    }
    /// Stores the function-switch listener.
    static void SetFunctionSwitchCalllback(ZRBFunctionSwitchAction pCallback) {
        mFunctionSwitchCalllback.Set(std::move(pCallback));
    }
    /// Stores the reward-click listener.
    static void SetRewardClickCallback(ZRBAction pCallback) {
        mRewardClickCallback.Set(std::move(pCallback));
    }

    /// Empties every slot (a fresh process; tests).
    static void ClearAll();
    /// Runs pAction on the main thread at the start of the next frame, after everything posted before it.
    static void PostToMainThread(std::function<void()> pAction);
    /// Runs the answer's callback from its slot (pFlag: the focus or the reward earned); main thread only.
    /// The observer, when set, hears of it first.
    static void Deliver(ZRBAnswer pAnswer, bool pFlag = false);
    /// Delivers the answer on the main thread at the start of the next frame (PostToMainThread).
    static void PostAnswer(ZRBAnswer pAnswer, bool pFlag = false);
    /// Told of every answer Deliver runs, on the main thread (null: nobody); set before the SDK starts.
    static void SetAnswerObserver(std::function<void(ZRBAnswer, bool)> pObserver);
    /// Runs a listener on the SDK's own thread; an exception it throws is logged as an error and stops
    /// there, because nothing may unwind into the SDK.
    template <class F>
    static void RunOnCallingThread(const char* pWhat, F&& pRun) {
        try {
            pRun();
        } catch (const std::exception& e) {
            ReportListenerFailure(pWhat, e.what());
        } catch (...) {
            ReportListenerFailure(pWhat, "unknown exception");
        }
    }

private:
    static void ReportListenerFailure(const char* pWhat, const char* pError);
};

} // namespace Zorbel
