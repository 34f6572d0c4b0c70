/*
 * Checks how calls from the SDK's Java threads travel through the callback proxies into native
 * handlers, and from there to the game's callbacks. Fire plays a script on a slot of the SDK
 * double, one Java call per line with its arguments split by bars, and AwaitFired waits until it
 * has been played. Some handlers put their effect in the main thread's queue, which runs only on
 * Drain; others call the game at once on the SDK's thread. One-shot callbacks are gone after the
 * first answer, while listeners stay stored.
 */
#include "SdkDoubleFixture.h"

#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace Zorbel;

class JavaCallbacks : public test::SdkDoubleFixture {};

/// A value the SDK's threads write and the test reads. The thread join behind AwaitFired happens inside
/// the JVM, which ThreadSanitizer cannot see, so the value carries a lock of its own.
template <class T>
class Guarded {
public:
    // The change runs while the lock is held, so it must not call Update or Copy on the same
    // object: the mutex is not recursive.
    template <class F>
    void Update(F&& pChange) {
        std::lock_guard lock(mMutex);
        pChange(mValue);
    }
    // Returns by value, so the caller's checks run on a snapshot after the lock is released.
    T Copy() const {
        std::lock_guard lock(mMutex);
        return mValue;
    }

private:
    mutable std::mutex mMutex;
    T mValue{};
};

TEST_F(JavaCallbacks, InitResultIsQueuedRunsOnceAndALaterAnswerFindsNothing) {
    int ran = 0;
    mNative->Init([&] { ++ran; });
    // Two answers in one script, a failure and then a success. Both are logged, but the first
    // takes the one stored callback, so ran ends at 1.
    Fire("init", "onInitFail\nonInitSuccess");
    AwaitFired();
    EXPECT_EQ(ran, 0) << "queued: nothing runs before the main thread drains";
    EXPECT_TRUE(mLog->Contains("onInitFail"));
    EXPECT_TRUE(mLog->Contains("onInitSuccess in AndroidProxyCallback"));
    Drain();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ZRBSDKCallback::mInitCallback.IsSet());
}

TEST_F(JavaCallbacks, FocusEventsArriveOnTheMainThreadInOrderAndTheListenerIsKept) {
    std::vector<bool> focus;
    std::vector<std::thread::id> threads;
    mNative->SetGameFocusListener([&](bool pFocused) {
        focus.push_back(pFocused);
        threads.push_back(std::this_thread::get_id());
    });
    mNative->Init();
    Fire("init", "onPause\nonResume\npauseGame\nresumeGame");
    AwaitFired();
    EXPECT_TRUE(focus.empty());
    Drain();
    // Two pairs of Java methods map to the same event: onPause and pauseGame arrive as false,
    // onResume and resumeGame as true.
    EXPECT_EQ(focus, (std::vector<bool>{false, true, false, true}));
    for (auto id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(ZRBSDKCallback::mGameFocusCallback.IsSet());
}

TEST_F(JavaCallbacks, InterstitialShowFail59LogsItsKindAndRunsTheCallbackOnce) {
    int ran = 0;
    mNative->Init();
    ZRBSDKCallback::mInterAdCallback.Set([&] { ++ran; });
    // Code 59 is logged as AdIsReadyCannotShow. Two calls that both end the ad follow one stored
    // callback, so a count of 1 means that the second found nothing to run.
    Fire("inter", "onShowFail|59|ready but cannot\nonClosed");
    AwaitFired();
    Drain();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(mLog->Contains("iv show failed - AdIsReadyCannotShow"));
}

TEST_F(JavaCallbacks, RewardFalseThenTrueAndShowFailThenReward) {
    std::vector<bool> rewards;
    int showFailed = 0;
    mNative->Init();
    ZRBSDKCallback::mRewardCallback.Set([&](bool pIsReward) { rewards.push_back(pIsReward); });
    Fire("reward", "onReward|no|0|false\nonReward|yes|0|true");
    AwaitFired();
    Drain();
    EXPECT_EQ(rewards, std::vector<bool>{false}) << "one-shot: the second answer finds the slot empty";
    EXPECT_TRUE(mLog->Contains("onReward, msg : no , code : 0 , isReward : False"));

    rewards.clear();
    // The first script used up the earlier callback, so a new one has to be stored before the next
    // script can deliver a reward.
    ZRBSDKCallback::mRewardCallback.Set([&](bool pIsReward) { rewards.push_back(pIsReward); });
    ZRBSDKCallback::mRewardShowFailedCallback.Set([&] { ++showFailed; });
    Fire("reward", "onShowFail|58|not ready\nonReward|late|0|true");
    AwaitFired();
    Drain();
    EXPECT_EQ(showFailed, 1);
    EXPECT_EQ(rewards, std::vector<bool>{true}) << "a show failure leaves the reward callback stored";
}

TEST_F(JavaCallbacks, DirectCallbacksRunOnTheSdkThread) {
    std::atomic<int> calls{0};
    Guarded<std::thread::id> seen;
    mNative->Init();
    ZRBSDKCallback::SetZRBCommonCallback([&](CommonCallbackCode pCode, const std::string&) {
        if (pCode == CommonCallbackCode::FirebaseOnlineParamGet_Succ) ++calls;
        seen.Update([](std::thread::id& pSeen) { pSeen = std::this_thread::get_id(); });
    });
    // Code 990001 arrives as FirebaseOnlineParamGet_Succ. The second call finds the slot already
    // empty.
    Fire("common", "onCall|990001|ok\nonCall|990001|again");
    AwaitFired();
    EXPECT_EQ(calls, 1) << "direct and one-shot, without any drain";
    // An id that was never written would also differ from this thread's, so this check has meaning
    // only after the count above has shown that the callback ran.
    EXPECT_NE(seen.Copy(), std::this_thread::get_id());

    using Switches = std::vector<std::pair<FunctionType, bool>>;
    Guarded<Switches> switches;
    ZRBSDKCallback::SetFunctionSwitchCalllback([&](FunctionType pKey, bool pOn) {
        switches.Update([&](Switches& pSwitches) { pSwitches.emplace_back(pKey, pOn); });
    });
    // Registers the Java proxy that carries results to the callback stored above. Both parts are
    // needed, as neither delivers anything to the game alone.
    mNative->SetFunctionSwitchCalllback({FunctionType::Function_IA},
                                        std::make_shared<AndroidFunctionSwitchCalllback>());
    Fire("functionSwitch",
         "onFunctionSwitchResult|Function_IA|true\nonFunctionSwitchResult|Function_IA|false");
    AwaitFired();
    EXPECT_EQ(switches.Copy(),
              (Switches{{FunctionType::Function_IA, true}, {FunctionType::Function_IA, false}}));
    EXPECT_TRUE(ZRBSDKCallback::mFunctionSwitchCalllback.IsSet());
}

// Each method of each Java interface, called by the SDK's thread through the proxy, reaches its own
// handler with its arguments: the handler's line is written at once, and the effect is queued for the
// main thread only where that method delivers through the queue.
TEST_F(JavaCallbacks, EveryJavaMethodReachesItsHandlerWithItsArguments) {
    mNative->Init();
    mNative->setVideoAdCallback(std::make_shared<AndroidInterADZRBAdCallback>());
    mNative->SetUserSourceCallback(std::make_shared<AndroidZRBUserSourceCalllback>());
    // This does not replace the registration above: the two proxies sit in separate slots,
    // userSource and userSourceWithType, and the table fires both.
    mNative->SetUserSourceCallback(std::make_shared<AndroidZRBUserSourceCalllbackWithCampaignName>());
    struct Case {
        const char* Slot;
        const char* Script;
        const char* Line;
        bool Queued;
    };
    // Interstitial and video show failures are logged by name, 57 as AdShowFailReal and 58 as
    // AdIsNotReady, while banner and reward rows print the number, sign included, as with -2. A
    // Java true is logged as True.
    const Case cases[] = {
        {"init", "onInitSuccess", "onInitSuccess in AndroidProxyCallback", true},
        {"init", "onInitFail", "onInitFail", true},
        {"init", "onPause", "onPause", true},
        {"init", "onResume", "onResume", true},
        {"init", "pauseGame", "pauseGame", true},
        {"init", "resumeGame", "resumeGame", true},
        {"banner", "onClosed", "onClosed", false},
        {"banner", "onClicked", "onClicked", false},
        {"banner", "onSkip", "onSkip", false},
        {"banner", "onLoaded", "onLoaded", false},
        {"banner", "onShow", "onShow", false},
        {"banner", "onLoadFail|3|no fill", "onLoadFail, code : 3 , msg : no fill", false},
        {"banner", "onShowFail|-2|gone", "onShowFail, code : -2 , msg : gone", false},
        {"inter", "onClosed", "onClosed", true},
        {"inter", "onClicked", "onClicked", false},
        {"inter", "onSkip", "onSkip", false},
        {"inter", "onLoaded", "onLoaded", false},
        {"inter", "onShow", "onShow", false},
        {"inter", "onLoadFail|3|no fill", "onLoadFail", false},
        {"inter", "onShowFail|58|not ready", "iv show failed - AdIsNotReady", true},
        {"video", "onShowFail|57|real", "iv show failed - AdShowFailReal", true},
        {"reward", "onClosed", "AndroidRewardADZRBAdCallback onClosed", false},
        {"reward", "onClicked", "AndroidRewardADZRBAdCallback onClicked", true},
        {"reward", "onSkip", "AndroidRewardADZRBAdCallback onSkip", false},
        {"reward", "onLoaded", "AndroidRewardADZRBAdCallback onLoaded", false},
        {"reward", "onShow", "AndroidRewardADZRBAdCallback onShow", false},
        {"reward", "onLoadFail|4|m", "AndroidRewardADZRBAdCallback onLoadFail, code : 4 , msg : m", false},
        {"reward", "onShowFail|5|n", "AndroidRewardADZRBAdCallback onShowFail, code : 5 , msg : n", true},
        {"reward", "onReward|ok|7|true", "onReward, msg : ok , code : 7 , isReward : True", true},
        {"common", "onCall|990002|late", "ZRBCallback onCall, code : 990002 , msg : late", false},
        {"userSource", "onResult|true|store", "ZRBCallback onCall, isOrganic : True , userSource : store",
         false},
        {"userSourceWithType", "onResult|false|ads|spring",
         "ZRBCallback onCall, isOrganic : False , userSource : ads , campaignName : spring", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Slot << " " << c.Script);
        // Nothing is drained in this test, so a task from the row before would still be pending.
        // Emptying the queue makes the count below cover this one call.
        rk::MainThreadQueue::Instance().Clear();
        mLog->Clear();
        Fire(c.Slot, c.Script);
        AwaitFired();
        const auto lines = mLog->Texts(rk::LogLevel::Info);
        ASSERT_FALSE(lines.empty());
        // Only the last info line is compared, so lines written earlier in the same call do not
        // fail the row.
        EXPECT_EQ(lines.back(), c.Line);
        EXPECT_EQ(rk::MainThreadQueue::Instance().Pending(), c.Queued ? 1u : 0u);
        EXPECT_TRUE(Errors().empty());
    }
}
