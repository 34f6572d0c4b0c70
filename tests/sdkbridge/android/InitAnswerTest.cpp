/*
 * Checks that the game's init callback runs exactly once, whether the SDK fails, stays silent or
 * answers in time. A fake clock replaces the real one, and After moves it and then drains the main
 * thread's queue, so the timeout is reached without waiting. SetUp must install the clock before a
 * test calls Init, and TearDown takes it out again.
 */
#include "SdkDoubleFixture.h"

#include <chrono>

using namespace Zorbel;

namespace {

using Clock = std::chrono::steady_clock;

/// The SDK double with a fake clock for the wait on the init answer.
class InitAnswer : public test::SdkDoubleFixture {
protected:
    void SetUp() override {
        test::SdkDoubleFixture::SetUp();
        sNow = Clock::time_point{} + std::chrono::hours(1);
        // The lambda captures nothing, which works because sNow is static.
        ZRBNativeInterfaceAndroid::SetInitClock([] { return sNow; });
    }
    void TearDown() override {
        ZRBNativeInterfaceAndroid::SetInitClock(nullptr);
        // The missing-entry switch is static in the double and would carry over into the next
        // test.
        ASSERT_TRUE(mDouble.CallStatic("setEntryMissing", false));
        test::SdkDoubleFixture::TearDown();
    }
    /// Lets fake time pass, then runs a frame's worth of the main thread's queue.
    void After(std::chrono::milliseconds pTime) {
        sNow += pTime;
        Drain();
    }
    int InitFailures() const { return mLog->Count("SDK init failed"); }

    static inline Clock::time_point sNow;
};

TEST_F(InitAnswer, ABrokenSdkGoesOnAsAnInitFailureExactlyOnce) {
    enum class Fault { NoEntryObject, InitThrows, NoAnswer };
    struct Case {
        Fault Kind;
        /// When the callback may run, measured from Init on the fake clock.
        std::chrono::milliseconds RunsAfter;
        const char* Reason;
    };
    const Case cases[] = {
        {Fault::NoEntryObject, std::chrono::milliseconds(0), "the SDK has no entry object"},
        {Fault::InitThrows, std::chrono::milliseconds(0), "the SDK's init call failed"},
        {Fault::NoAnswer, ZRBNativeInterfaceAndroid::INIT_ANSWER_TIMEOUT, "no init answer within 10 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        // The cases share one process, so callbacks and tasks left by the previous case are
        // dropped before the next begins.
        ZRBSDKCallback::ClearAll();
        rk::MainThreadQueue::Instance().Clear();
        ASSERT_TRUE(mDouble.CallStatic("setEntryMissing", c.Kind == Fault::NoEntryObject));
        ZRBNativeInterfaceAndroid native;
        if (c.Kind == Fault::InitThrows) FailNext("init");
        mLog->Clear();
        int entered = 0;
        native.Init([&] { ++entered; });
        EXPECT_EQ(entered, 0) << "the callback runs from the main thread's queue, never inside Init";
        // With the timeout of 10 s this stops at 9.999 s, and the step below adds the last
        // millisecond. For the other two faults RunsAfter is 0, so the clock steps back 1 ms, and
        // the callback must still run on this drain.
        After(c.RunsAfter - std::chrono::milliseconds(1));
        if (c.RunsAfter.count() > 0) {
            EXPECT_EQ(entered, 0) << "still waiting just before the time is up";
            After(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(InitFailures(), 1);
        EXPECT_TRUE(mLog->Contains(c.Reason));
        // An answer that comes after all finds nothing to run, and nothing is logged again.
        if (mDouble.CallStatic<bool>("hasCallback", "init").Value()) {
            Fire("init", "onInitSuccess\nonInitFail");
            AwaitFired();
        }
        After(std::chrono::seconds(60));
        // The second drain gives a check that queues itself again another chance to show up.
        After(std::chrono::seconds(60));
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(InitFailures(), 1);
        EXPECT_EQ(rk::MainThreadQueue::Instance().Pending(), 0u) << "nothing keeps watching";
    }
}

TEST_F(InitAnswer, AnAnswerInTimeEndsTheWait) {
    int entered = 0;
    mNative->Init([&] { ++entered; });
    After(std::chrono::seconds(9));
    EXPECT_EQ(entered, 0);
    Fire("init", "onInitSuccess");
    AwaitFired();
    Drain();
    EXPECT_EQ(entered, 1);
    // This brings the clock to 39 s after Init, so a wait still running would report its failure
    // here.
    After(std::chrono::seconds(30));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(InitFailures(), 0);
    EXPECT_EQ(rk::MainThreadQueue::Instance().Pending(), 0u);
}

} // namespace
