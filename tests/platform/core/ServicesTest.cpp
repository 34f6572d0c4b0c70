/*
 * Checks the seeded random stream, the main-thread action queue and the log. The random tests
 * share one global stream, so they seed it, directly or by building an engine, before they draw.
 * The queue tests post actions that append to the fixture's event list or to local vectors, then
 * drain by hand or by stepping the engine, and compare what ran and in which order. The log tests
 * read lines back through a LogCapture that is alive while the lines are written, and the test
 * that turns the global switch off relies on a guard to turn it on again.
 */
#include "EngineFixture.h"

#include "platform/core/Random.h"

#include <map>
#include <stdexcept>
#include <thread>

namespace rk::test {
namespace {

using Strings = std::vector<std::string>;

// --- Random -----------------------------------------------------------------------------------------

std::vector<float> Draw(uint32_t pSeed, int pCount) {
    // Seeding on each call puts the shared stream back at a known point, so two calls can be
    // compared whatever was drawn before.
    Random::InitState(pSeed);
    std::vector<float> out;
    for (int i = 0; i < pCount; ++i) {
        out.push_back(Random::value());
        // Cast so that all three kinds of draw fit one vector; integers below 1000 are exact as
        // floats, so nothing is lost in the comparison.
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.f, 5.f));
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    // Exact float equality is intended: the same seed must replay all 300 values bit for bit.
    EXPECT_EQ(Draw(42, 100), Draw(42, 100));
    EXPECT_NE(Draw(42, 100), Draw(43, 100));
    // An engine seeds the stream from its options.
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        // No InitState call here, so the second run can match the first only if building an engine
        // restarts the stream.
        Engine engine(EngineOptions{1.0 / 60.0, 7});
        std::vector<float> seq;
        for (int i = 0; i < 50; ++i)
            seq.push_back(Random::value());
        if (run == 0)
            first = seq;
        else
            EXPECT_EQ(seq, first);
    }
}

TEST(RandomTest, IntRangeExcludesTheMaximum) {
    struct Case {
        int Min;
        int Max;
    };
    const Case cases[] = {{0, 3}, {-2, 2}, {5, 6}, {-1000000, -999990}, {0, 2}};
    Random::InitState(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.Min << ", " << c.Max << ")");
        std::map<int, int> seen;
        // The widest range holds 10 values, so the chance that 20000 draws miss one is negligible,
        // and the fixed seed makes the result repeatable.
        for (int i = 0; i < 20000; ++i) {
            const int v = Random::Range(c.Min, c.Max);
            ASSERT_GE(v, c.Min);
            ASSERT_LT(v, c.Max) << "the maximum is never drawn";
            ++seen[v];
        }
        // The bounds are asserted above, so the number of distinct keys is enough: [-2, 2) must
        // give the four values -2, -1, 0 and 1.
        EXPECT_EQ(static_cast<int>(seen.size()), c.Max - c.Min) << "every value in range turns up";
    }
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives the minimum";
    // Reversed ends are not swapped for integers: the first argument comes back. The float
    // overload below does span a reversed pair.
    EXPECT_EQ(Random::Range(9, 2), 9);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float Min;
        float Max;
    };
    const Case cases[] = {{0.f, 1.f}, {-5.f, 5.f}, {2.f, 2.f}, {10.f, 10.5f}, {3.f, -3.f}};
    Random::InitState(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.Min << ", " << c.Max << "]");
        // Ordered copies of the ends, because the last case passes them reversed: 3 and -3 must
        // still draw within [-3, 3].
        const float lo = std::min(c.Min, c.Max);
        const float hi = std::max(c.Min, c.Max);
        // Each extreme starts at the opposite end, so the first draw replaces both and they can
        // only widen from there.
        float seenLo = hi;
        float seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.Min, c.Max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        // For [-5, 5] the margin is 0.1, so some draw must reach 4.9. For [2, 2] it is zero and
        // the draw must be exactly 2.
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

// --- Main-thread queue --------------------------------------------------------------------------------

class MainThreadQueueTest : public EngineFixture {};

TEST_F(MainThreadQueueTest, PostsFromManyThreadsAllRunInPerThreadOrder) {
    constexpr int THREADS = 4;
    constexpr int POSTS = 2000;
    MainThreadQueue& queue = MainThreadQueue::Instance();
    // One slot per posting thread. The slots need no lock, because the actions that fill them run
    // inside Drain on the test's own thread.
    std::vector<std::vector<int>> ran(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&queue, &ran, t] {
            for (int i = 0; i < POSTS; ++i)
                queue.Post([&ran, t, i] { ran[static_cast<size_t>(t)].push_back(i); });
        });
    // All posts must be finished before Pending is read, or the count of 8000 would depend on
    // timing.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(queue.Pending(), static_cast<size_t>(THREADS * POSTS));
    EXPECT_EQ(queue.Drain(), static_cast<size_t>(THREADS * POSTS));
    // Each slot must read 0 to 1999 in order; how the four threads interleave is left open.
    std::vector<int> expected(POSTS);
    for (int i = 0; i < POSTS; ++i)
        expected[static_cast<size_t>(i)] = i;
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(ran[static_cast<size_t>(t)], expected) << "thread " << t;
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_EQ(queue.Drain(), 0u);
}

TEST_F(MainThreadQueueTest, ActionsPostedDuringADrainWaitForTheNextOne) {
    MainThreadQueue& queue = MainThreadQueue::Instance();
    queue.Post([&queue] {
        Events().push_back("first");
        queue.Post([] { Events().push_back("posted while draining"); });
    });
    queue.Post([] { Events().push_back("second"); });
    // The nested action is not in this count. If a drain also ran what it receives meanwhile, an
    // action that reposts itself would keep it from ending.
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(Events(), (Strings{"first", "second"}));
    EXPECT_EQ(queue.Pending(), 1u);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(Events(), (Strings{"first", "second", "posted while draining"}));
}

TEST_F(MainThreadQueueTest, EngineDrainsAtFrameStart) {
    AddRecorder(Make("A"));
    // A zero-length frame gets the recorder started, so its start-up events can be cleared before
    // the order is checked.
    mEngine->StepFrame(0.0);
    ClearEvents();
    MainThreadQueue::Instance().Post([] { Events().push_back("queued"); });
    EXPECT_TRUE(Events().empty()) << "nothing runs on Post";
    // 0.02 s is one default fixed step, which is why exactly one FixedUpdate is expected.
    mEngine->StepFrame(0.02);
    EXPECT_EQ(Events(), (Strings{"queued", "FixedUpdate:A", "Update:A", "LateUpdate:A"}));
}

TEST_F(MainThreadQueueTest, AThrowingActionIsLoggedAndTheRestStillRun) {
    LogCapture log;
    MainThreadQueue& queue = MainThreadQueue::Instance();
    queue.Post([] { throw std::runtime_error("bad news"); });
    queue.Post([] { Events().push_back("after"); });
    queue.Post(nullptr);
    EXPECT_EQ(queue.Pending(), 2u) << "an empty action is not queued";
    // The engine's own drain at frame start runs the actions, so the exception must not escape
    // StepFrame either.
    mEngine->StepFrame();
    EXPECT_EQ(Events(), (Strings{"after"}));
    EXPECT_TRUE(log.Contains("bad news"));
    queue.Post([] { Events().push_back("dropped"); });
    queue.Clear();
    EXPECT_EQ(queue.Drain(), 0u);
}

// --- Log --------------------------------------------------------------------------------------------

/// Restores the global log switch whatever the test does.
struct LogSwitchGuard {
    // Sets the switch on rather than back to a remembered value, so it suits tests that begin with
    // logging on.
    ~LogSwitchGuard() { Log::SetEnabled(true); }
};

TEST(LogTest, CaptureSeesLinesWithTheirLevels) {
    LogCapture log;
    Log::Info("hello");
    Log::Warningf("{} apples", 3);
    Log::Error("broken");
    Log::Debug("details");
    const auto lines = log.Lines();
    // Fatal on a mismatch, because lines[1] is indexed next.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].Level, LogLevel::Warning);
    EXPECT_EQ(log.Texts(), (Strings{"hello", "3 apples", "broken", "details"}));
    EXPECT_EQ(log.Texts(LogLevel::Error), Strings{"broken"});
    EXPECT_TRUE(log.Contains("apples"));
    // Count works per line, not per occurrence: "hello" holds two l's but adds one.
    EXPECT_EQ(log.Count("l"), 3) << "hello, apples, details";
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    {
        // Captures nest: both receive the line, and the end of the inner one must leave the outer
        // attached.
        LogCapture inner;
        Log::Info("both");
        EXPECT_TRUE(inner.Contains("both"));
    }
    Log::Info("outer only");
    EXPECT_EQ(log.Texts(), (Strings{"both", "outer only"}));
}

TEST(LogTest, GlobalSwitchOffSilencesEverything) {
    LogSwitchGuard restore;
    LogCapture log;
    // The error count is a running total that other tests may have raised, so only the difference
    // is checked.
    const int64_t errors = Log::ErrorCount();
    Log::SetEnabled(false);
    EXPECT_FALSE(Log::IsEnabled());
    EXPECT_FALSE(Log::Wants(LogLevel::Error));
    Log::Error("hidden");
    Log::Errorf("hidden {}", 2);
    EXPECT_TRUE(log.Lines().empty());
    Log::SetEnabled(true);
    EXPECT_TRUE(Log::Wants(LogLevel::Debug)) << "a sink wants every level";
    Log::Error("shown");
    Log::Warning("not an error");
    EXPECT_EQ(log.Texts(), (Strings{"shown", "not an error"}));
    EXPECT_EQ(Log::ErrorCount(), errors + 1) << "errors are counted only while logging is on";
}

TEST(LogTest, ParsesLevelNames) {
    struct Case {
        const char* Text;
        bool Ok;
        LogLevel Level;
    };
    const Case cases[] = {{"debug", true, LogLevel::Debug},     {"INFO", true, LogLevel::Info},
                          {"Warning", true, LogLevel::Warning}, {"error", true, LogLevel::Error},
                          {"off", true, LogLevel::Off},         {"verbose", false, LogLevel::Info},
                          {"", false, LogLevel::Info},          {"errors", false, LogLevel::Info}};
    for (const Case& c : cases) {
        // Rejected names must leave the output untouched, so those cases expect this starting
        // value back.
        LogLevel level = LogLevel::Info;
        EXPECT_EQ(ParseLogLevel(c.Text, level), c.Ok) << c.Text;
        EXPECT_EQ(level, c.Level) << c.Text;
    }
}

} // namespace
} // namespace rk::test
