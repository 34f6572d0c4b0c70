#include "EngineFixture.h"

#include <algorithm>
#include <cmath>

namespace rk::test {
namespace {

class TimeTest : public EngineFixture {
protected:
    /// A started Recorder that counts its FixedUpdates and checks the clock inside them.
    Recorder* AddStepCounter() {
        Recorder* r = AddRecorder(Make("Stepper"), "", [this](Recorder& self) {
            self.DelFixedUpdate = [this](Recorder&) {
                ++mFixedUpdates;
                if (!Time::inFixedTimeStep() || Time::deltaTime() != Time::fixedDeltaTime()) ++mBadFixedClock;
            };
        });
        mEngine->StepFrame(0.0); // starts it without moving any clock
        return r;
    }
    int mFixedUpdates = 0;
    int mBadFixedClock = 0;
};

TEST_F(TimeTest, FixedStepsPerRealSecond) {
    struct Case {
        float TimeScale;
        float FixedDeltaTime;
        int Steps; // over 60 frames of 1/60 s
    };
    const Case cases[] = {
        {1.f, 0.02f, 50},    // 1 s of game time / 0.02
        {0.05f, 0.02f, 2},   // 0.05 s of game time holds two whole steps
        {0.f, 0.02f, 0},     // paused
        {1.f, 0.001f, 1000}, // 16.7 steps due per frame: no count cap may drop any of them
        {0.05f, 0.001f, 50}, // bullet time (fixedDeltaTime = timeScale x 0.02): 0.05 s / 0.001
        {0.f, 0.001f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "timeScale " << c.TimeScale << " fixedDeltaTime " << c.FixedDeltaTime);
        // A fresh engine per case: both clocks start from zero.
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        mFixedUpdates = 0;
        AddStepCounter();
        Time::SetTimeScale(c.TimeScale);
        Time::SetFixedDeltaTime(c.FixedDeltaTime);
        int reported = 0;
        for (int i = 0; i < 60; ++i) {
            mEngine->StepFrame();
            reported += mEngine->LastFrameFixedSteps();
        }
        EXPECT_EQ(mFixedUpdates, c.Steps);
        EXPECT_EQ(reported, c.Steps);
        EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.0, 1e-9);
        EXPECT_NEAR(Time::timeAsDouble(), c.TimeScale, 1e-6);
    }
    EXPECT_EQ(mBadFixedClock, 0) << "inside FixedUpdate deltaTime is the fixed step";
}

// The fixed clock follows game time: after every frame it is less than one step behind, a long frame
// is clamped in time and then caught up in full, and Time.time never runs backwards from one phase to
// the next (Update, then the next frame's FixedUpdates, then its Update).
TEST_F(TimeTest, FixedClockNeverFallsAStepBehindGameTime) {
    struct Case {
        float TimeScale;
        float FixedDeltaTime;
    };
    const Case cases[] = {{1.f, 0.02f}, {1.f, 0.001f}, {0.05f, 0.001f}, {0.05f, 0.02f}, {3.f, 0.0001f}};
    // Ordinary frames, stalls far past the clamp, a frame just under it, and zero-length frames.
    const double frames[] = {1.0 / 60, 1.0, 1.0, 1.0, 1.0, 1.0, 0.3, 1.0 / 60, 0.0, 0.25, 1.0 / 30, 1.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "timeScale " << c.TimeScale << " fixedDeltaTime " << c.FixedDeltaTime);
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        double last = 0;
        int backwards = 0;
        int fixedReadsOff = 0;
        auto see = [&](double pNow) {
            if (pNow < last) ++backwards;
            last = pNow;
        };
        AddRecorder(Make("Clock"), "", [&](Recorder& r) {
            r.DelUpdate = [&](Recorder&) { see(Time::timeAsDouble()); };
            r.DelFixedUpdate = [&](Recorder&) {
                if (Time::time() != Time::fixedTime()) ++fixedReadsOff;
                see(Time::timeAsDouble());
            };
        });
        mEngine->StepFrame(0.0);
        Time::SetTimeScale(c.TimeScale);
        Time::SetFixedDeltaTime(c.FixedDeltaTime);
        const double step = Time::fixedDeltaTime();
        int64_t steps = 0;
        double expectedTime = 0;
        for (double frame : frames) {
            mEngine->StepFrame(frame);
            steps += mEngine->LastFrameFixedSteps();
            expectedTime += std::min(frame, static_cast<double>(Time::maximumDeltaTime())) *
                            static_cast<double>(Time::timeScale());
            const double lag = Time::timeAsDouble() - static_cast<double>(Time::fixedTime());
            EXPECT_GE(lag, -1e-6) << "after a " << frame << " s frame";
            EXPECT_LT(lag, step) << "after a " << frame << " s frame";
        }
        EXPECT_NEAR(Time::timeAsDouble(), expectedTime, 1e-6) << "long frames are clamped, not dropped";
        EXPECT_EQ(steps, static_cast<int64_t>(std::floor(expectedTime / step + 1e-4)))
            << "physics covers exactly the game time that passed";
        EXPECT_EQ(backwards, 0);
        EXPECT_EQ(fixedReadsOff, 0) << "inside FixedUpdate time reads the fixed clock";
        mEngine.reset(); // the hooks' locals die with this scope
    }
}

TEST_F(TimeTest, StallsAfterOrdinaryFramesKeepTheFixedClockWithGameTime) {
    AddStepCounter();
    mEngine->StepSeconds(2.5);
    for (int i = 0; i < 5; ++i)
        mEngine->StepFrame(1.0);
    // Each stall counts as 1/3 s of game time, all of it simulated in steps of 0.02 s.
    EXPECT_NEAR(Time::timeAsDouble(), 2.5 + 5.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::fixedTime(), 4.16f, 1e-4f);
    EXPECT_EQ(mFixedUpdates, 208);
    mEngine->StepFrame(0.02);
    EXPECT_EQ(mEngine->LastFrameFixedSteps(), 1) << "no backlog is left over to burst later";
    EXPECT_EQ(mBadFixedClock, 0);
}

TEST_F(TimeTest, LongFramesAreClampedToTheMaximumDeltaTime) {
    struct Case {
        float Maximum;
        double Frame;
        float Expected;
    };
    const Case cases[] = {
        {1.f / 3.f, 1.0, 1.f / 3.f}, {1.f / 3.f, 0.25, 0.25f}, {0.1f, 0.5, 0.1f}, {0.1f, -1.0, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "maximum " << c.Maximum << " frame " << c.Frame);
        Time::SetMaximumDeltaTime(c.Maximum);
        Time::SetTimeScale(0.5f);
        const double before = Time::timeAsDouble();
        const double realBefore = Time::unscaledTimeAsDouble();
        mEngine->StepFrame(c.Frame);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.Expected);
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.Expected * 0.5f);
        EXPECT_NEAR(Time::timeAsDouble() - before, c.Expected * 0.5, 1e-6);
        EXPECT_NEAR(Time::unscaledTimeAsDouble() - realBefore, c.Expected, 1e-6);
    }
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.1f);
}

TEST_F(TimeTest, DefaultsAreTheDocumentedOnes) {
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.f / 3.f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_DOUBLE_EQ(mEngine->Options().FixedFrameSeconds, 1.0 / 60.0);
    mEngine->StepSeconds(2.0);
    EXPECT_EQ(Time::frameCount(), 120);
    EXPECT_NEAR(Time::time(), 2.f, 1e-5f);
    EXPECT_NEAR(Time::fixedTime(), 2.f, 1e-5f);
}

TEST_F(TimeTest, UnscaledClockIgnoresTheTimeScale) {
    struct Case {
        float TimeScale;
    };
    for (const Case& c : {Case{1.f}, Case{0.05f}, Case{0.f}, Case{3.f}}) {
        SCOPED_TRACE(c.TimeScale);
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        float updateDelta = -1.f;
        float updateUnscaled = -1.f;
        AddRecorder(Make("Clock"), "", [&](Recorder& r) {
            r.DelUpdate = [&](Recorder&) {
                updateDelta = Time::deltaTime();
                updateUnscaled = Time::unscaledDeltaTime();
            };
        });
        Time::SetTimeScale(c.TimeScale);
        mEngine->StepSeconds(1.0);
        EXPECT_NEAR(Time::unscaledTime(), 1.f, 1e-5f);
        EXPECT_NEAR(Time::time(), c.TimeScale, 1e-5f);
        EXPECT_FLOAT_EQ(updateUnscaled, 1.f / 60.f);
        EXPECT_FLOAT_EQ(updateDelta, c.TimeScale / 60.f);
        EXPECT_FALSE(Time::inFixedTimeStep());
        mEngine.reset(); // the hook's locals die with this scope
    }
}

TEST_F(TimeTest, InvalidSettingsAreRefusedAndLogged) {
    LogCapture log;
    Time::SetTimeScale(0.5f);
    for (float bad : {-1.f, NAN, INFINITY})
        Time::SetTimeScale(bad);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    for (float bad : {0.f, -0.02f, 0.00001f, NAN})
        Time::SetFixedDeltaTime(bad);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(log.Count("timeScale must be"), 3);
    EXPECT_EQ(log.Count("fixedDeltaTime must be"), 4);
    Time::SetMaximumDeltaTime(0.f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.f / 3.f);
}

TEST_F(TimeTest, EachEngineStartsAFreshClock) {
    Time::SetTimeScale(0.25f);
    mEngine->StepFrames(10);
    mEngine.reset();
    mEngine = std::make_unique<Engine>();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

} // namespace
} // namespace rk::test
