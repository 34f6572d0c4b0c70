/*
 * Raises events on the Android callback handlers as the SDK would, then checks the log lines they
 * write and what reaches the listeners held in the ZRBSDKCallback slots. Results from the proxy,
 * interstitial and reward handlers are queued and reach their slot when a frame is stepped on the
 * main thread. The common, user source and function switch handlers call their listener directly
 * on the thread that raised the event. The focus, reward click and function switch slots keep
 * their listener, while the others used here are emptied by the first answer.
 */
#include "BridgeFixture.h"

#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidProxyCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/AndroidZRBCommonCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllback.h"
#include "sdkbridge/AndroidZRBUserSourceCalllbackWithCampaignName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace Zorbel;
using test::BridgeFixture;

namespace {

class ZRBNativeCallbackTest : public BridgeFixture {
protected:
    /// Runs pEvent on a thread of its own, as the SDK does, and waits for it.
    static void FromSDKThread(const std::function<void()>& pEvent) { std::thread(pEvent).join(); }

    // Taken while the fixture is built, on the same thread that later runs the test body and steps
    // the frames.
    std::thread::id mMainThread = std::this_thread::get_id();
};

} // namespace

TEST_F(ZRBNativeCallbackTest, EveryHandlerMethodWritesItsLine) {
    AndroidProxyCallback proxy;
    AndroidBannerADZRBAdCallback banner;
    AndroidInterADZRBAdCallback inter;
    AndroidRewardADZRBAdCallback reward;
    AndroidZRBCommonCalllback common;
    AndroidZRBUserSourceCalllback source;
    AndroidZRBUserSourceCalllbackWithCampaignName campaign;
    AndroidFunctionSwitchCalllback function;
    struct Case {
        std::function<void()> Event;
        // The info lines expected while the debug switch is on, in the order they are written.
        std::vector<std::string> Lines;
    };
    // The interstitial onShowFail writes a second line that names the code: 59, 58 and 57 give
    // their own names, and 0, which has no entry, is reported as AdShowFailReal. A function switch
    // result with a valid key writes no line at all.
    const Case cases[] = {
        {[&] { proxy.onInitSuccess(); }, {"onInitSuccess in AndroidProxyCallback"}},
        {[&] { proxy.onInitFail(); }, {"onInitFail"}},
        {[&] { proxy.onPause(); }, {"onPause"}},
        {[&] { proxy.onResume(); }, {"onResume"}},
        {[&] { proxy.pauseGame(); }, {"pauseGame"}},
        {[&] { proxy.resumeGame(); }, {"resumeGame"}},
        {[&] { banner.onClosed(); }, {"onClosed"}},
        {[&] { banner.onClicked(); }, {"onClicked"}},
        {[&] { banner.onSkip(); }, {"onSkip"}},
        {[&] { banner.onLoaded(); }, {"onLoaded"}},
        {[&] { banner.onShow(); }, {"onShow"}},
        {[&] { banner.onLoadFail(3, "no fill"); }, {"onLoadFail, code : 3 , msg : no fill"}},
        {[&] { banner.onShowFail(-2, "gone"); }, {"onShowFail, code : -2 , msg : gone"}},
        {[&] { inter.onClosed(); }, {"onClosed"}},
        {[&] { inter.onClicked(); }, {"onClicked"}},
        {[&] { inter.onSkip(); }, {"onSkip"}},
        {[&] { inter.onLoaded(); }, {"onLoaded"}},
        {[&] { inter.onShow(); }, {"onShow"}},
        {[&] { inter.onLoadFail(3, "no fill"); }, {"onLoadFail"}},
        {[&] { inter.onShowFail(59, "x"); }, {"onShowFail", "iv show failed - AdIsReadyCannotShow"}},
        {[&] { inter.onShowFail(58, "x"); }, {"onShowFail", "iv show failed - AdIsNotReady"}},
        {[&] { inter.onShowFail(57, "x"); }, {"onShowFail", "iv show failed - AdShowFailReal"}},
        {[&] { inter.onShowFail(0, "x"); }, {"onShowFail", "iv show failed - AdShowFailReal"}},
        {[&] { reward.onClosed(); }, {"AndroidRewardADZRBAdCallback onClosed"}},
        {[&] { reward.onClicked(); }, {"AndroidRewardADZRBAdCallback onClicked"}},
        {[&] { reward.onSkip(); }, {"AndroidRewardADZRBAdCallback onSkip"}},
        {[&] { reward.onLoaded(); }, {"AndroidRewardADZRBAdCallback onLoaded"}},
        {[&] { reward.onShow(); }, {"AndroidRewardADZRBAdCallback onShow"}},
        {[&] { reward.onLoadFail(4, "m"); }, {"AndroidRewardADZRBAdCallback onLoadFail, code : 4 , msg : m"}},
        {[&] { reward.onShowFail(5, "n"); }, {"AndroidRewardADZRBAdCallback onShowFail, code : 5 , msg : n"}},
        {[&] { reward.onReward("ok", 0, true); }, {"onReward, msg : ok , code : 0 , isReward : True"}},
        {[&] { reward.onReward("no", 2, false); }, {"onReward, msg : no , code : 2 , isReward : False"}},
        {[&] { common.onCall(990001, "done"); }, {"ZRBCallback onCall, code : 990001 , msg : done"}},
        {[&] { source.onResult(true, "fb"); }, {"ZRBCallback onCall, isOrganic : True , userSource : fb"}},
        {[&] { campaign.onResult(false, "ads", "spring"); },
         {"ZRBCallback onCall, isOrganic : False , userSource : ads , campaignName : spring"}},
        {[&] { function.onFunctionSwitchResult("Function_IA", true); }, {}},
    };
    // With the switch off the same events must leave no info line, and neither setting may produce
    // an error.
    for (bool logOn : {true, false}) {
        StaticOtherConfig::IsDebugLog = logOn;
        for (const Case& c : cases) {
            // The function switch row has no lines, and front() on an empty vector is undefined,
            // so it gets a label of its own.
            SCOPED_TRACE(c.Lines.empty() ? std::string("(no line)") : c.Lines.front());
            // Drops what earlier rows wrote, so the comparison sees the lines of this event alone.
            mLog->Clear();
            FromSDKThread(c.Event);
            EXPECT_EQ(InfoLines(), logOn ? c.Lines : std::vector<std::string>{})
                << "written on the SDK's thread";
            EXPECT_TRUE(ErrorLines().empty());
        }
    }
}

TEST_F(ZRBNativeCallbackTest, QueuedResultsRunOnTheMainThreadAtTheNextFrame) {
    AndroidProxyCallback proxy;
    AndroidInterADZRBAdCallback inter;
    AndroidRewardADZRBAdCallback reward;
    struct Case {
        const char* Name;
        // Stores a listener in the slot under test; the listener appends to the vector passed in,
        // so each row can start with an empty one.
        std::function<void(std::vector<std::string>&)> Arm;
        std::function<void()> Event;
        std::vector<std::string> Delivered;
        std::function<bool()> SlotStillSet;
        // True for a standing listener that answers every event, false for one that is used up by
        // its first answer.
        bool Kept;
    };
    // Guards the two lists in note. A listener that wrongly ran on the SDK's thread would then be
    // recorded and reported instead of racing with the test.
    std::mutex deliveredMutex;
    std::vector<std::thread::id> threads;
    // Records what was delivered together with the thread it ran on, so one call serves both
    // checks in the loop below.
    auto note = [&](std::vector<std::string>& pOut, std::string pWhat) {
        std::lock_guard lock(deliveredMutex);
        pOut.push_back(std::move(pWhat));
        threads.push_back(std::this_thread::get_id());
    };
    // Failures deliver too: a failed init runs the same callback as a successful one, and an
    // interstitial that could not be shown runs the callback used for closing. Pause events pass
    // false to the focus listener and resume events pass true.
    const Case cases[] = {
        {"init success",
         [&](auto& o) { ZRBSDKCallback::SetInitCallback([&] { note(o, "init"); }); },
         [&] { proxy.onInitSuccess(); },
         {"init"},
         [] { return ZRBSDKCallback::mInitCallback.IsSet(); },
         false},
        {"init fail",
         [&](auto& o) { ZRBSDKCallback::SetInitCallback([&] { note(o, "init"); }); },
         [&] { proxy.onInitFail(); },
         {"init"},
         [] { return ZRBSDKCallback::mInitCallback.IsSet(); },
         false},
        {"pause",
         [&](auto& o) { ZRBSDKCallback::SetGameFocusCallback([&](bool f) { note(o, f ? "T" : "F"); }); },
         [&] { proxy.onPause(); },
         {"F"},
         [] { return ZRBSDKCallback::mGameFocusCallback.IsSet(); },
         true},
        {"resume",
         [&](auto& o) { ZRBSDKCallback::SetGameFocusCallback([&](bool f) { note(o, f ? "T" : "F"); }); },
         [&] { proxy.onResume(); },
         {"T"},
         [] { return ZRBSDKCallback::mGameFocusCallback.IsSet(); },
         true},
        {"pause game",
         [&](auto& o) { ZRBSDKCallback::SetGameFocusCallback([&](bool f) { note(o, f ? "T" : "F"); }); },
         [&] { proxy.pauseGame(); },
         {"F"},
         [] { return ZRBSDKCallback::mGameFocusCallback.IsSet(); },
         true},
        {"resume game",
         [&](auto& o) { ZRBSDKCallback::SetGameFocusCallback([&](bool f) { note(o, f ? "T" : "F"); }); },
         [&] { proxy.resumeGame(); },
         {"T"},
         [] { return ZRBSDKCallback::mGameFocusCallback.IsSet(); },
         true},
        {"interstitial closed",
         [&](auto& o) { ZRBSDKCallback::mInterAdCallback.Set([&] { note(o, "iv"); }); },
         [&] { inter.onClosed(); },
         {"iv"},
         [] { return ZRBSDKCallback::mInterAdCallback.IsSet(); },
         false},
        {"interstitial show failed",
         [&](auto& o) { ZRBSDKCallback::mInterAdCallback.Set([&] { note(o, "iv"); }); },
         [&] { inter.onShowFail(59, "busy"); },
         {"iv"},
         [] { return ZRBSDKCallback::mInterAdCallback.IsSet(); },
         false},
        {"reward click",
         [&](auto& o) { ZRBSDKCallback::SetRewardClickCallback([&] { note(o, "click"); }); },
         [&] { reward.onClicked(); },
         {"click"},
         [] { return ZRBSDKCallback::mRewardClickCallback.IsSet(); },
         true},
        {"reward earned",
         [&](auto& o) { ZRBSDKCallback::mRewardCallback.Set([&](bool r) { note(o, r ? "T" : "F"); }); },
         [&] { reward.onReward("m", 0, true); },
         {"T"},
         [] { return ZRBSDKCallback::mRewardCallback.IsSet(); },
         false},
        {"reward not earned",
         [&](auto& o) { ZRBSDKCallback::mRewardCallback.Set([&](bool r) { note(o, r ? "T" : "F"); }); },
         [&] { reward.onReward("m", 0, false); },
         {"F"},
         [] { return ZRBSDKCallback::mRewardCallback.IsSet(); },
         false},
        {"reward show failed",
         [&](auto& o) { ZRBSDKCallback::mRewardShowFailedCallback.Set([&] { note(o, "fail"); }); },
         [&] { reward.onShowFail(1, "x"); },
         {"fail"},
         [] { return ZRBSDKCallback::mRewardShowFailedCallback.IsSet(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A kept listener from the previous row still refers to that row's delivered vector, which
        // no longer exists. Clearing the slots here drops it before another event can call it.
        ZRBSDKCallback::ClearAll();
        std::vector<std::string> delivered;
        threads.clear();
        c.Arm(delivered);
        FromSDKThread(c.Event);
        {
            std::lock_guard lock(deliveredMutex);
            EXPECT_TRUE(delivered.empty()) << "nothing runs on the SDK's thread";
        }
        // Runs the queued action on this thread, which is the one stored in mMainThread.
        mEngine->StepFrame();
        EXPECT_EQ(delivered, c.Delivered);
        for (std::thread::id id : threads)
            EXPECT_EQ(id, mMainThread);
        // Checked after delivery, since a one-shot slot is emptied when its action runs and not
        // when it is queued.
        EXPECT_EQ(c.SlotStillSet(), c.Kept);

        // A second answer: a kept slot delivers again, a used one stays silent.
        FromSDKThread(c.Event);
        mEngine->StepFrame();
        EXPECT_EQ(delivered.size(), c.Kept ? 2u : 1u);
    }
}

TEST_F(ZRBNativeCallbackTest, TheSlotIsReadWhenTheQueuedActionRunsNotWhenTheEventArrives) {
    AndroidInterADZRBAdCallback inter;
    std::vector<std::string> delivered;
    ZRBSDKCallback::mInterAdCallback.Set([&] { delivered.push_back("first"); });
    // Raised on the main thread itself and still queued, otherwise "first" would already have been
    // delivered at this point.
    inter.onClosed();
    // A new interstitial was requested before the frame came round: its callback is the one that runs.
    ZRBSDKCallback::mInterAdCallback.Set([&] { delivered.push_back("second"); });
    mEngine->StepFrame();
    // Setting the slot replaces the earlier listener, so "first" is never called even though the
    // event arrived while it was stored.
    EXPECT_EQ(delivered, std::vector<std::string>{"second"});
}

TEST_F(ZRBNativeCallbackTest, InitFailThenSuccessStartsTheGameOnce) {
    AndroidProxyCallback proxy;
    int runs = 0;
    ZRBSDKCallback::SetInitCallback([&] { ++runs; });
    // Both events are queued before a frame runs. The first action takes the init callback out of
    // its slot, and the second finds the slot empty and does nothing.
    proxy.onInitFail();
    proxy.onInitSuccess();
    // The second frame gives a wrongly delayed second delivery the chance to show up in runs.
    mEngine->StepFrames(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(ZRBNativeCallbackTest, RewardSlotsAreUsedIndependently) {
    AndroidRewardADZRBAdCallback reward;
    std::vector<std::string> delivered;
    ZRBSDKCallback::mRewardCallback.Set([&](bool r) { delivered.push_back(r ? "reward:T" : "reward:F"); });
    ZRBSDKCallback::mRewardShowFailedCallback.Set([&] { delivered.push_back("failed"); });

    // A failed show uses up the show-failed callback only. The reward callback is left in place
    // and answers the next onReward below.
    reward.onShowFail(2, "x");
    mEngine->StepFrame();
    EXPECT_EQ(delivered, std::vector<std::string>{"failed"});
    EXPECT_TRUE(ZRBSDKCallback::mRewardCallback.IsSet()) << "the reward callback stays";

    // Two rewards wait in the same frame but only one listener is stored, so the earlier one wins:
    // "late" delivers true and the false from "again" is dropped.
    reward.onReward("late", 0, true);
    reward.onReward("again", 0, false);
    mEngine->StepFrame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"failed", "reward:T"}));

    // Both slots were emptied above, so they are armed again to test the opposite direction, a
    // reward that must leave the show-failed callback alone.
    ZRBSDKCallback::mRewardCallback.Set([&](bool r) { delivered.push_back(r ? "reward:T" : "reward:F"); });
    ZRBSDKCallback::mRewardShowFailedCallback.Set([&] { delivered.push_back("failed"); });
    reward.onReward("m", 0, false);
    mEngine->StepFrame();
    EXPECT_EQ(delivered.back(), "reward:F");
    EXPECT_TRUE(ZRBSDKCallback::mRewardShowFailedCallback.IsSet()) << "the show-failed callback stays";
}

TEST_F(ZRBNativeCallbackTest, DirectResultsRunOnTheSDKsThread) {
    AndroidZRBCommonCalllback common;
    AndroidZRBUserSourceCalllback source;
    AndroidZRBUserSourceCalllbackWithCampaignName campaign;
    AndroidFunctionSwitchCalllback function;
    std::vector<std::string> delivered;
    std::vector<std::thread::id> threads;

    ZRBSDKCallback::SetZRBCommonCallback([&](CommonCallbackCode pCode, const std::string& pMsg) {
        delivered.push_back(EnumName(pCode) + "/" + pMsg);
        threads.push_back(std::this_thread::get_id());
    });
    // The two user source setters share one name, and the number of lambda parameters selects the
    // overload. They fill separate slots, so this listener and the campaign one below can be
    // stored side by side.
    ZRBSDKCallback::SetZRBUserSourceCallback([&](bool pOrganic, const std::string& pSource) {
        delivered.push_back(std::string(pOrganic ? "organic/" : "paid/") + pSource);
        threads.push_back(std::this_thread::get_id());
    });
    ZRBSDKCallback::SetZRBUserSourceCallback(
        [&](bool pOrganic, const std::string& pSource, const std::string& pCampaign) {
            delivered.push_back(std::string(pOrganic ? "organic/" : "paid/") + pSource + "/" + pCampaign);
            threads.push_back(std::this_thread::get_id());
        });
    ZRBSDKCallback::SetFunctionSwitchCalllback([&](FunctionType pFunction, bool pOn) {
        delivered.push_back(EnumName(pFunction) + (pOn ? "=on" : "=off"));
        threads.push_back(std::this_thread::get_id());
    });

    // Written by the SDK thread and read here only after the join, so it needs no lock; the same
    // holds for delivered and threads.
    std::thread::id sdkThread;
    std::thread sdk([&] {
        sdkThread = std::this_thread::get_id();
        common.onCall(990001, "ok");
        // The first onCall used up the listener, so "again" must not appear among the results. The
        // second calls to source and campaign below are dropped in the same way.
        common.onCall(990002, "again");
        source.onResult(true, "store");
        source.onResult(false, "twice");
        campaign.onResult(false, "ads", "winter");
        campaign.onResult(true, "x", "y");
        function.onFunctionSwitchResult("Function_IA", true);
        function.onFunctionSwitchResult("Function_IA", false);
        // The key may also be a number in text form: "3" is the value of Function_IP. It is the
        // third answer from the same listener, which shows that this slot is not emptied by use.
        function.onFunctionSwitchResult("3", true);
    });
    sdk.join();
    // No frame is stepped in this test, so whatever is in the list was delivered during the events
    // themselves. Nine events give six entries: one from each of the three one-shot slots and
    // three from the function switch.
    EXPECT_EQ(delivered,
              (std::vector<std::string>{"FirebaseOnlineParamGet_Succ/ok", "organic/store", "paid/ads/winter",
                                        "Function_IA=on", "Function_IA=off", "Function_IP=on"}));
    for (std::thread::id id : threads)
        EXPECT_EQ(id, sdkThread);
    EXPECT_FALSE(ZRBSDKCallback::mZRBCommonCallback.IsSet());
    EXPECT_FALSE(ZRBSDKCallback::mZRBUserSourceCallback.IsSet());
    EXPECT_FALSE(ZRBSDKCallback::mZRBUserSourceCallbackWithCampaignName.IsSet());
    EXPECT_TRUE(ZRBSDKCallback::mFunctionSwitchCalllback.IsSet());
    EXPECT_EQ(rk::MainThreadQueue::Instance().Pending(), 0u) << "nothing was queued";
}

TEST_F(ZRBNativeCallbackTest, AFunctionKeyNamingNoFunctionIsLoggedAndIgnored) {
    AndroidFunctionSwitchCalllback function;
    int calls = 0;
    ZRBSDKCallback::SetFunctionSwitchCalllback([&](FunctionType, bool) { ++calls; });
    // Keys follow the parsing rules of the enumerations: wrong case, an unknown name, empty text,
    // a number without an entry and a leading space are all refused.
    for (const char* key : {"Function_ia", "Function_new", "", "99", " Function_IA"}) {
        SCOPED_TRACE(key);
        mLog->Clear();
        FromSDKThread([&] { function.onFunctionSwitchResult(key, true); });
        EXPECT_EQ(calls, 0);
        // Exactly one error per bad key; the assertion also protects the index used on the next
        // line.
        ASSERT_EQ(ErrorLines().size(), 1u);
        // The message has to quote the key as it was received, so that a stray space stays visible
        // in the log.
        EXPECT_NE(ErrorLines()[0].find(std::string("'") + key + "'"), std::string::npos) << ErrorLines()[0];
    }
    function.onFunctionSwitchResult("Function_other3", false);
    EXPECT_EQ(calls, 1) << "the listener is still there for valid keys";
}

TEST_F(ZRBNativeCallbackTest, AListenerThatThrowsOnTheSDKsThreadIsContained) {
    AndroidZRBCommonCalllback common;
    ZRBSDKCallback::SetZRBCommonCallback(
        [](CommonCallbackCode, const std::string&) { throw std::runtime_error("listener bug"); });
    // An exception that leaves the function of a std::thread ends the process. Reaching the checks
    // below therefore already shows that the handler caught it.
    FromSDKThread([&] { common.onCall(990001, "x"); });
    ASSERT_EQ(ErrorLines().size(), 1u);
    // The text of the exception must survive into the log, or the faulty listener could not be
    // identified.
    EXPECT_NE(ErrorLines()[0].find("listener bug"), std::string::npos);
}

TEST_F(ZRBNativeCallbackTest, EventsWithoutAListenerOnlyLog) {
    AndroidProxyCallback proxy;
    AndroidInterADZRBAdCallback inter;
    AndroidRewardADZRBAdCallback reward;
    AndroidZRBCommonCalllback common;
    proxy.onInitSuccess();
    proxy.onPause();
    inter.onClosed();
    reward.onReward("m", 0, true);
    reward.onShowFail(1, "m");
    reward.onClicked();
    common.onCall(990001, "m");
    // Runs the actions queued above, so an empty slot is met both by the direct call and by the
    // queued ones.
    mEngine->StepFrame();
    EXPECT_TRUE(ErrorLines().empty());
    // Seven events with one line each; the queued actions add none when they find no listener.
    EXPECT_EQ(InfoLines().size(), 7u);
}

// The SDK answers on several threads at once; the game must see every queued result once, on the main
// thread, in the order the events arrived.
TEST_F(ZRBNativeCallbackTest, QueuedResultsFromSeveralThreadsKeepArrivalOrder) {
    constexpr int THREADS = 6;
    constexpr int EVENTS = 300;
    // Touched only by the listener, which runs inside StepFrame on the main thread, so it needs no
    // lock. The arrivals list below is filled by six threads and does need one.
    std::vector<bool> delivered;
    ZRBSDKCallback::SetGameFocusCallback([&](bool pFocused) {
        EXPECT_EQ(std::this_thread::get_id(), mMainThread);
        delivered.push_back(pFocused);
    });

    // The lines are checked elsewhere; here they would only nest the log's locks inside the test's own.
    StaticOtherConfig::IsDebugLog = false;
    AndroidProxyCallback proxy;
    std::mutex arrivalMutex;
    std::vector<bool> arrivals;
    // Holds the threads back until all of them exist, so that their events overlap instead of
    // running one thread after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> sdkThreads;
    for (int t = 0; t < THREADS; ++t) {
        sdkThreads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < EVENTS; ++i) {
                // Mixes the two values differently per thread so that a swapped order can be
                // noticed. Thread 0 repeats true, false, true, false, false, while thread 1 begins
                // false, true, false, true, false.
                const bool focused = ((t * 7 + i * 3) % 5) < 2;
                // The arrival order is what the handler saw, so the event and its record are one step.
                std::lock_guard lock(arrivalMutex);
                arrivals.push_back(focused);
                if (focused)
                    proxy.onResume();
                else
                    proxy.onPause();
            }
        });
    }
    go = true;
    // Frames run while events are still arriving.
    for (int frame = 0; frame < 5; ++frame)
        mEngine->StepFrame();
    for (std::thread& thread : sdkThreads)
        thread.join();
    // With the threads joined nothing more can arrive, so this single frame has to drain whatever
    // the earlier frames left in the queue.
    mEngine->StepFrame();

    // 6 threads with 300 events each make 1800 deliveries; a lost or doubled result shows here
    // before the order is compared.
    EXPECT_EQ(delivered.size(), static_cast<size_t>(THREADS * EVENTS));
    EXPECT_EQ(delivered, arrivals);
}

// Main thread re-arming a one-shot slot while SDK threads answer on it: every stored listener is
// delivered at most once and the registry never tears.
TEST_F(ZRBNativeCallbackTest, OneShotSlotsRacingWithTheirAnswersDeliverEachListenerAtMostOnce) {
    constexpr int LISTENERS = 400;
    constexpr int THREADS = 4;
    // Sized once and never grown, because atomics can be neither copied nor moved. Each listener
    // counts in its own element, which may be written from any of the SDK threads.
    std::vector<std::atomic<int>> runs(LISTENERS);
    AndroidZRBCommonCalllback common;
    std::atomic<bool> done{false};
    std::vector<std::thread> sdkThreads;
    for (int t = 0; t < THREADS; ++t)
        sdkThreads.emplace_back([&] {
            while (!done.load())
                common.onCall(990001, "x");
        });
    StaticOtherConfig::IsDebugLog = false;
    // A listener that is replaced before a thread takes it never runs, so the total may well stay
    // below 400. What must not happen is two threads taking the same one.
    for (int i = 0; i < LISTENERS; ++i)
        ZRBSDKCallback::SetZRBCommonCallback(
            [&runs, i](CommonCallbackCode, const std::string&) { ++runs[i]; });
    // Leave the last one to be taken before stopping.
    while (ZRBSDKCallback::mZRBCommonCallback.IsSet())
        std::this_thread::yield();
    // Set only after the last listener has been taken; stopping the threads earlier could leave it
    // in the slot for good.
    done = true;
    for (std::thread& thread : sdkThreads)
        thread.join();
    int total = 0;
    for (int i = 0; i < LISTENERS; ++i) {
        EXPECT_LE(runs[i].load(), 1) << "listener " << i;
        total += runs[i].load();
    }
    EXPECT_GE(total, 1);
    // Nothing replaces the last listener, so unlike the others it is certain to run, and the wait
    // above ended only when it had been taken.
    EXPECT_EQ(runs[LISTENERS - 1].load(), 1) << "the last listener stored was answered";
}

// A one-shot callback that makes the next request at once (an interstitial closing straight into another
// one) stores the new callback in its own slot while it runs; that new callback must survive and answer
// the next event.
TEST_F(ZRBNativeCallbackTest, AOneShotCallbackMayArmItsOwnSlotAgain) {
    AndroidProxyCallback proxy;
    AndroidInterADZRBAdCallback inter;
    AndroidRewardADZRBAdCallback reward;
    AndroidZRBCommonCalllback common;
    AndroidZRBUserSourceCalllback source;
    AndroidZRBUserSourceCalllbackWithCampaignName campaign;
    struct Case {
        const char* Name;
        // Takes a plain action whatever the slot's own signature is; rows whose listeners have
        // parameters wrap the action in a lambda that ignores them.
        std::function<void(ZRBAction)> Arm;
        std::function<void()> Event;
    };
    const Case cases[] = {
        {"init", [](ZRBAction a) { ZRBSDKCallback::SetInitCallback(std::move(a)); },
         [&] { proxy.onInitSuccess(); }},
        {"interstitial", [](ZRBAction a) { ZRBSDKCallback::mInterAdCallback.Set(std::move(a)); },
         [&] { inter.onClosed(); }},
        {"reward", [](ZRBAction a) { ZRBSDKCallback::mRewardCallback.Set([a](bool) { a(); }); },
         [&] { reward.onReward("m", 0, true); }},
        {"reward show failed",
         [](ZRBAction a) { ZRBSDKCallback::mRewardShowFailedCallback.Set(std::move(a)); },
         [&] { reward.onShowFail(1, "x"); }},
        {"common",
         [](ZRBAction a) {
             ZRBSDKCallback::SetZRBCommonCallback([a](CommonCallbackCode, const std::string&) { a(); });
         },
         [&] { common.onCall(990001, "x"); }},
        {"user source",
         [](ZRBAction a) {
             ZRBSDKCallback::SetZRBUserSourceCallback([a](bool, const std::string&) { a(); });
         },
         [&] { source.onResult(true, "s"); }},
        {"user source with campaign",
         [](ZRBAction a) {
             ZRBSDKCallback::SetZRBUserSourceCallback(
                 [a](bool, const std::string&, const std::string&) { a(); });
         },
         [&] { campaign.onResult(true, "s", "c"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ZRBSDKCallback::ClearAll();
        std::vector<std::string> delivered;
        // The first listener stores the second one in the slot it is being called from. If the
        // slot were emptied after the call instead of before it, "second" would be wiped out and
        // never delivered.
        c.Arm([&] {
            delivered.push_back("first");
            c.Arm([&] { delivered.push_back("second"); });
        });
        // Three answers for two listeners: the first two deliver one each, and the third must find
        // the slot empty.
        for (int answer = 0; answer < 3; ++answer) {
            FromSDKThread(c.Event);
            // Needed by the rows whose results are queued; the common and user source rows have
            // already delivered by now.
            mEngine->StepFrame();
        }
        EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
    }
}
