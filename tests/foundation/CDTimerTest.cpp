/*
 * Checks that CDTimer counts down on game or real time, runs its action the requested number of
 * times and reports whether it is still running. The fixture puts one timer on a new object in a
 * new engine; tests arm it with StartCD, move time on with StepSeconds and compare the recorded
 * run times with the expected ones. Table tests call Restart before each case, which builds
 * engine, host and timer again, so mTimer has to be read after that call.
 */
#include "foundation/CDTimer.h"
#include "foundation/EngineTest.h"

#include <vector>

namespace {

class CDTimerTest : public test::EngineTest {
protected:
    // Restart reaches this override too. The base set-up comes first so that an engine exists
    // before the host is created.
    void SetUp() override {
        EngineTest::SetUp();
        mHost = rk::GameObject::Create("Timer");
        mTimer = mHost->AddComponent<CDTimer>();
    }

    /// An action that notes the time of each run on the clock the timer counts.
    std::function<void()> Recorder(std::vector<double>& pRuns, bool pRealTime = false) {
        // pRuns is captured by reference, so the vector has to outlive every engine step that can
        // still fire the action.
        return [&pRuns, pRealTime] {
            pRuns.push_back(pRealTime ? rk::Time::unscaledTimeAsDouble() : rk::Time::timeAsDouble());
        };
    }

    /// Each run happens on the first frame on which at least pInterval has passed since the previous run
    /// (or since pStart for the first one). pFrame is one frame on the counted clock.
    static void ExpectRunsEvery(const std::vector<double>& pRuns, double pStart, double pInterval,
                                double pFrame) {
        // The reference moves to each actual run, not to its ideal moment. An interval of 0.025 s
        // at 1/60 s frames gives a gap of two frames, 0.0333 s, which lies between 0.025 and 0.025
        // + 0.0167.
        double previous = pStart;
        for (size_t i = 0; i < pRuns.size(); ++i) {
            const double gap = pRuns[i] - previous;
            // Summed frames may fall a rounding error short of the interval, hence the tolerance
            // here. The upper bound takes it off as well, so a run that is one whole frame late
            // fails.
            EXPECT_GE(gap, pInterval - EPSILON) << "run " << i;
            EXPECT_LT(gap, pInterval + pFrame - EPSILON) << "run " << i;
            previous = pRuns[i];
        }
    }

    rk::GameObject* mHost = nullptr;
    CDTimer* mTimer = nullptr;
};

TEST_F(CDTimerTest, CountdownsRunOnTheirClockAtTheirInterval) {
    struct Case {
        const char* Name;
        float Seconds;
        // Total number of runs, the immediate one included: with ExecuteRightNow a Count of 3
        // leaves two timed runs and a Count of 1 leaves none.
        int Count;
        bool IgnoreTimeScale;
        bool ExecuteRightNow;
        float TimeScale;
        size_t Runs;
        bool RunningAfter;
    };
    // In the overshoot row the runs are due after 2, 4 and 6 frames. A timer that carried the
    // remainder over would run after 2, 3 and 5, and the one-frame gap would fail.
    const Case cases[] = {
        {"one run after a second", 1.f, 1, false, false, 1.f, 1, false},
        {"slowed game time", 1.f, 1, false, false, 0.5f, 1, false},
        {"game time in deep slow motion", 0.1f, 2, false, false, 0.05f, 2, false},
        {"real time in slow motion", 0.1f, 5, true, false, 0.05f, 5, false},
        {"at once then twice more", 2.f, 3, false, true, 1.f, 3, false},
        {"at once only", 2.f, 1, false, true, 1.f, 1, false},
        {"overshoot is not carried over", 0.025f, 3, false, false, 1.f, 3, false},
        {"at most once per frame", 0.001f, 4, false, false, 1.f, 4, false},
        {"zero interval never completes", 0.f, 1, false, false, 1.f, 0, true},
        {"negative interval never completes", -1.f, 3, false, false, 1.f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        rk::Time::SetTimeScale(c.TimeScale);
        // One frame as seen by the counted clock: at time scale 0.05 game time moves 1/1200 s per
        // frame, real time still 1/60 s.
        const double clockFrame = c.IgnoreTimeScale ? FRAME : FRAME * c.TimeScale;
        std::vector<double> runs;
        mTimer->StartCD(Recorder(runs, c.IgnoreTimeScale), c.Seconds, c.Count, c.IgnoreTimeScale,
                        c.ExecuteRightNow);

        // Two spare intervals would expose an extra run, and the floor of one second keeps the
        // span positive for zero and negative intervals. For 0.1 s, two runs and scale 0.05 this
        // is 4 s of game time, stepped as 80 real seconds.
        const double clockSpan = std::max(c.Seconds, 1.f) * (c.Count + 2);
        Engine().StepSeconds(clockSpan * FRAME / clockFrame);
        // Has to stop the test on a mismatch, because runs[0] and runs.begin() + 1 need an
        // element.
        ASSERT_EQ(runs.size(), c.Runs);
        EXPECT_EQ(mTimer->IsRunning(), c.RunningAfter);
        if (c.ExecuteRightNow) {
            EXPECT_EQ(runs[0], 0.0);
            ExpectRunsEvery({runs.begin() + 1, runs.end()}, runs[0], c.Seconds, clockFrame);
        } else {
            ExpectRunsEvery(runs, 0.0, c.Seconds, clockFrame);
        }
    }
}

TEST_F(CDTimerTest, IsRunningUntilTheLastRun) {
    std::vector<double> runs;
    mTimer->StartCD(Recorder(runs), 1.f, 2);
    EXPECT_TRUE(mTimer->IsRunning());
    // Half a second away from the runs due at 1 s and 2 s, so frame rounding cannot change the
    // count.
    Engine().StepSeconds(1.5);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(mTimer->IsRunning());
    Engine().StepSeconds(1.0);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_FALSE(mTimer->IsRunning());
}

TEST_F(CDTimerTest, CancelStopsTheCountdownAndItsRepeats) {
    struct Case {
        const char* Name;
        int Count;
        double CancelAt;
        size_t RunsBefore;
    };
    const Case cases[] = {
        {"during the first countdown", 1, 0.5, 0},
        {"between repeats", 3, 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        std::vector<double> runs;
        mTimer->StartCD(Recorder(runs), 1.f, c.Count);
        Engine().StepSeconds(c.CancelAt);
        mTimer->CancelCD();
        EXPECT_FALSE(mTimer->IsRunning());
        // Long enough for all three repeats to show up if the cancel had left any of them armed.
        Engine().StepSeconds(5.0);
        EXPECT_EQ(runs.size(), c.RunsBefore);
        EXPECT_FALSE(mTimer->IsRunning());
    }
}

TEST_F(CDTimerTest, StartReplacesWhatWasArmed) {
    std::vector<double> first;
    std::vector<double> second;
    mTimer->StartCD(Recorder(first), 1.f, 3);
    Engine().StepSeconds(0.5);
    // Arrives before the first action is due at 1 s. The new run counts from here, so it is
    // expected near 0.5 + 2 = 2.5 s.
    mTimer->StartCD(Recorder(second), 2.f);
    Engine().StepSeconds(5.0);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    ExpectRunsEvery(second, 0.5, 2.0, FRAME);
}

TEST_F(CDTimerTest, ActionThatRearmsItsTimerRunsTheNewCountdown) {
    struct Case {
        const char* Name;
        int FirstCount;
        int NextCount;
    };
    // The new arming stands as given, whatever was left of the old repetition.
    const Case cases[] = {
        {"single run re-armed once", 1, 1},
        {"repeating run re-armed once", 3, 1},
        {"single run re-armed twice", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        std::vector<double> a;
        std::vector<double> b;
        CDTimer* timer = mTimer;
        auto recordB = Recorder(b);
        mTimer->StartCD(
            [&, timer, recordB] {
                a.push_back(rk::Time::timeAsDouble());
                timer->StartCD(recordB, 3.f, c.NextCount);
            },
            1.f, c.FirstCount);
        Engine().StepSeconds(1.5);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_TRUE(mTimer->IsRunning());

        // With NextCount 2 the new runs are due near 4 s and 7 s, and time reaches 9.5 s. A second
        // entry in a would mean that the old repetition had survived.
        Engine().StepSeconds(3.0 * c.NextCount + 2.0);
        EXPECT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), static_cast<size_t>(c.NextCount));
        ExpectRunsEvery(b, a[0], 3.0, FRAME);
        EXPECT_FALSE(mTimer->IsRunning());
    }
}

TEST_F(CDTimerTest, ActionThatCancelsItsTimerEndsTheRepetition) {
    std::vector<double> runs;
    CDTimer* timer = mTimer;
    mTimer->StartCD(
        [&runs, timer] {
            runs.push_back(rk::Time::timeAsDouble());
            timer->CancelCD();
        },
        1.f, 3);
    Engine().StepSeconds(5.0);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_FALSE(mTimer->IsRunning());
}

TEST_F(CDTimerTest, ExecuteOnceRestartsTheStoredCountdown) {
    std::vector<double> runs;
    mTimer->StartCD(Recorder(runs), 1.f);
    Engine().StepSeconds(1.5);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(mTimer->IsRunning());

    // Uses the action and the interval of the finished StartCD again, so one more run is due near
    // 1.5 + 1 = 2.5 s.
    mTimer->ExecuteOnce();
    EXPECT_TRUE(mTimer->IsRunning());
    Engine().StepSeconds(3.0);
    ASSERT_EQ(runs.size(), 2u);
    ExpectRunsEvery({runs[1]}, 1.5, 1.0, FRAME);
    EXPECT_FALSE(mTimer->IsRunning());
}

TEST_F(CDTimerTest, ExecuteOnceAfterCancelNeverCompletes) {
    std::vector<double> runs;
    mTimer->StartCD(Recorder(runs), 1.f);
    mTimer->CancelCD();
    mTimer->ExecuteOnce();
    Engine().StepSeconds(3.0);
    EXPECT_TRUE(runs.empty());
    // The timer counts as running although no action will come, so IsRunning alone does not
    // promise a run.
    EXPECT_TRUE(mTimer->IsRunning());
}

TEST_F(CDTimerTest, EmptyActionStillCountsItsRepeats) {
    mTimer->StartCD(nullptr, 0.5f, 3);
    // Without an action IsRunning is the only evidence. Three repeats end near 1.5 s, or 1.55 s if
    // rounding costs each one a frame, which lies between the checks at 1.4 s and 1.6 s.
    Engine().StepSeconds(1.4);
    EXPECT_TRUE(mTimer->IsRunning());
    Engine().StepSeconds(0.2);
    EXPECT_FALSE(mTimer->IsRunning());
}

TEST_F(CDTimerTest, ActionMayDestroyTheTimersObjectAtOnce) {
    int runs = 0;
    rk::GameObject* host = mHost;
    // Turns false once the object is destroyed, whereas the raw host pointer must not be used
    // after that.
    rk::Ref<rk::GameObject> hostRef = mHost;
    mTimer->StartCD(
        [&runs, host] {
            ++runs;
            rk::Object::DestroyImmediate(host);
        },
        0.5f, 3);
    Engine().StepSeconds(3.0);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(hostRef);
}

} // namespace
