// An SDK answers on its own threads whenever it likes, also while the process ends (an interstitial's
// failure arrives 50 ms after the last level's next button, when a run has just finished). Those
// threads post to the main-thread queue and log; the process must still end cleanly.

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

[[noreturn]] void ExitWhileThreadsPostAndLog() {
    rk::Log::SetConsoleLevel(rk::LogLevel::Off);
    std::atomic<int> started{0};
    constexpr int THREADS = 4;
    for (int t = 0; t < THREADS; ++t)
        std::thread([&started] {
            started.fetch_add(1);
            for (int i = 0;; ++i) {
                rk::MainThreadQueue::Instance().Post([i] { (void)i; });
                rk::Log::Debugf("answer {}", i);
            }
        }).detach();
    while (started.load() < THREADS)
        std::this_thread::yield();
    // Queue entries pile up that no drain will run; the threads keep going through the exit.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::exit(0);
}

TEST(ExitWhilePostingDeathTest, ProcessEndsCleanlyWhileOtherThreadsPostAndLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 5; ++run)
        EXPECT_EXIT(ExitWhileThreadsPostAndLog(), ::testing::ExitedWithCode(0), "") << "run " << run;
}

} // namespace
