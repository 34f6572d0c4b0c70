// Eight producer threads hammer the main-thread queue and the SDK's native callbacks while the main thread
// steps engine frames and keeps replacing the listeners the callbacks read. Built with the thread sanitizer
// this binary runs the full count and the sanitizer reports any race; every build checks that no event is
// lost or delivered twice and that each thread's events arrive in the order it posted them.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "progression/StaticOtherConfig.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/AndroidProxyCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/ZRBSDKCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define RK_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RK_UNDER_TSAN 1
#endif
#endif

namespace {

using namespace Zorbel;

constexpr int PRODUCERS = 8;
// Four kinds of event take turns; the ordered kind is every fourth.
constexpr int KINDS = 4;

// The full figure under the thread sanitizer (where it matters), a tenth of it in the ordinary suite;
// RK_THREAD_STRESS_EVENTS overrides both.
int EventsPerThread() {
    if (const char* text = std::getenv("RK_THREAD_STRESS_EVENTS")) return std::max(KINDS, std::atoi(text));
#ifdef RK_UNDER_TSAN
    return 100000;
#else
    return 10000;
#endif
}

// Per-frame work on the main thread, so frames do what a game frame does around the drain.
class FrameWork : public rk::Behaviour {
public:
    int Updates = 0;

protected:
    void Update() override {
        ++Updates;
        // Work the main thread queues for itself must wait for the next frame, behind the producers' posts.
        rk::MainThreadQueue::Instance().Post([this] { ++SelfPosted; });
    }

public:
    int SelfPosted = 0;
};

struct Tally {
    // Written only on the main thread.
    std::array<int, PRODUCERS> NextOrdered{};
    std::array<int, PRODUCERS> Ordered{};
    int OutOfOrder = 0;
    int OffMainThread = 0;
    int FocusOn = 0;
    int FocusOff = 0;
    int RewardClicks = 0;
    // Written only by the producer whose slot it is (the switch listener runs on the calling thread).
    std::array<int, PRODUCERS> Switches{};
    std::array<int, PRODUCERS> SwitchWrongThread{};
};

thread_local int tProducer = -1;

class ThreadStress : public ::testing::Test {
protected:
    void SetUp() override {
        rk::MainThreadQueue::Instance().Clear();
        ZRBSDKCallback::ClearAll();
        // The callbacks' log lines go to a counting sink, not the console: the log's locking is part of
        // what the producers share.
        StaticOtherConfig::IsDebugLog = true;
        mConsoleLevel = rk::Log::ConsoleLevel();
        rk::Log::SetConsoleLevel(rk::LogLevel::Off);
        mSink = rk::Log::AddSink([this](rk::LogLevel, std::string_view) { mLines.fetch_add(1); });
    }
    void TearDown() override {
        rk::Log::RemoveSink(mSink);
        rk::Log::SetConsoleLevel(mConsoleLevel);
        rk::MainThreadQueue::Instance().Clear();
        ZRBSDKCallback::ClearAll();
    }

    int mSink = -1;
    rk::LogLevel mConsoleLevel = rk::LogLevel::Info;
    std::atomic<int> mLines{0};
};

TEST_F(ThreadStress, QueueAndSdkCallbacksFromEightThreadsWhileFramesRun) {
    const int events = EventsPerThread() / KINDS * KINDS;
    RecordProperty("EventsPerThread", events);
    std::printf("%d producers x %d events\n", PRODUCERS, events);
    rk::Engine engine;
    auto* work = static_cast<FrameWork*>(
        rk::GameObject::Create("FrameWork")->AddComponent(std::make_unique<FrameWork>()));
    const std::thread::id mainThread = std::this_thread::get_id();
    Tally tally;

    // The game's listeners; the main thread sets them again every frame while the producers read them.
    auto focusListener = [&tally, mainThread](bool pFocused) {
        if (std::this_thread::get_id() != mainThread) ++tally.OffMainThread;
        ++(pFocused ? tally.FocusOn : tally.FocusOff);
    };
    auto clickListener = [&tally, mainThread] {
        if (std::this_thread::get_id() != mainThread) ++tally.OffMainThread;
        ++tally.RewardClicks;
    };
    auto switchListener = [&tally](FunctionType, bool) {
        if (tProducer < 0) return; // a stray call from the main thread would show as a missing count
        ++tally.Switches[static_cast<size_t>(tProducer)];
    };
    auto setListeners = [&] {
        ZRBSDKCallback::SetGameFocusCallback(focusListener);
        ZRBSDKCallback::SetRewardClickCallback(clickListener);
        ZRBSDKCallback::SetFunctionSwitchCalllback(switchListener);
    };
    setListeners();

    std::atomic<int> running{PRODUCERS};
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < PRODUCERS; ++t) {
        producers.emplace_back([&, t] {
            tProducer = t;
            AndroidProxyCallback lifecycle;
            AndroidRewardADZRBAdCallback reward;
            AndroidFunctionSwitchCalllback switches;
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            for (int i = 0; i < events; ++i) {
                switch (i % KINDS) {
                case 0:
                    ZRBSDKCallback::PostToMainThread([&tally, mainThread, t, i] {
                        if (std::this_thread::get_id() != mainThread) ++tally.OffMainThread;
                        auto& next = tally.NextOrdered[static_cast<size_t>(t)];
                        if (i != next) ++tally.OutOfOrder;
                        next = i + KINDS;
                        ++tally.Ordered[static_cast<size_t>(t)];
                    });
                    break;
                case 1:
                    if ((i / KINDS) % 2 == 0)
                        lifecycle.onPause();
                    else
                        lifecycle.onResume();
                    break;
                case 2:
                    reward.onClicked();
                    break;
                default:
                    switches.onFunctionSwitchResult("Function_IA", (i / KINDS) % 2 == 0);
                    break;
                }
            }
            running.fetch_sub(1, std::memory_order_release);
        });
    }

    go.store(true, std::memory_order_release);
    int frames = 0;
    while (running.load(std::memory_order_acquire) > 0) {
        engine.StepFrame();
        setListeners();
        ++frames;
    }
    for (auto& producer : producers)
        producer.join();
    // Whatever the producers posted last runs in the next frame.
    engine.StepFrame();
    ++frames;

    const int perKind = events / KINDS;
    for (size_t t = 0; t < PRODUCERS; ++t) {
        EXPECT_EQ(tally.Ordered[t], perKind) << "producer " << t << ": ordered events lost or repeated";
        EXPECT_EQ(tally.Switches[t], perKind) << "producer " << t << ": switch reports lost or repeated";
    }
    EXPECT_EQ(tally.OutOfOrder, 0);
    EXPECT_EQ(tally.OffMainThread, 0);
    EXPECT_EQ(tally.FocusOn + tally.FocusOff, PRODUCERS * perKind);
    EXPECT_EQ(tally.FocusOff, PRODUCERS * ((perKind + 1) / 2));
    EXPECT_EQ(tally.RewardClicks, PRODUCERS * perKind);
    EXPECT_EQ(mLines.load(), 2 * PRODUCERS * perKind) << "one log line per focus change and reward click";
    EXPECT_EQ(rk::MainThreadQueue::Instance().Pending(), 1u) << "only the last frame's own post waits";
    EXPECT_GT(frames, 1) << "the producers finished before a second frame ran; nothing overlapped";
    EXPECT_EQ(work->Updates, frames);
    EXPECT_EQ(work->SelfPosted, frames - 1) << "the main thread's own posts belong to the next frame";
}

} // namespace
