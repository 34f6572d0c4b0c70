// The SDK's callbacks as the SDK delivers them: eight Java threads of the double call the bridge's proxies
// while the main thread steps engine frames and drains what they queued. Shares the JNI stress binary's VM
// (JNI checker on); built with the thread sanitizer, a race anywhere on the way from a Java thread to the
// main thread is reported.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/java/JavaClass.h"
#include "progression/StaticOtherConfig.h"
#include "sdkbridge/AndroidFunctionSwitchCalllback.h"
#include "sdkbridge/ZRBSDKCallback.h"
#include "sdkbridge/android/ZRBNativeInterfaceAndroid.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace Zorbel;

// Per Java thread; RK_JAVA_THREAD_STRESS_EVENTS sets the long form.
int EventsPerThread() {
    if (const char* text = std::getenv("RK_JAVA_THREAD_STRESS_EVENTS")) return std::max(2, std::atoi(text));
    return 10000;
}

constexpr int REWARD_THREADS = 3;
constexpr int LIFECYCLE_THREADS = 3;
constexpr int SWITCH_THREADS = 2;

TEST(JavaThreadStress, EightSdkThreadsCallTheProxiesWhileFramesRun) {
    const int events = EventsPerThread() / 2 * 2;
    rk::JavaClass sdkDouble = rk::JavaClass::Find("com.roomkick.sdkdouble.SdkDouble").Value();
    ASSERT_TRUE(sdkDouble.CallStatic("reset"));
    rk::MainThreadQueue::Instance().Clear();
    ZRBSDKCallback::ClearAll();

    // The reward proxy logs each load failure on the calling thread with its code and message: the
    // message names the Java thread, the code is its sequence number.
    std::mutex orderMutex;
    std::array<int, REWARD_THREADS> nextLoadFail{};
    int loadFailOutOfOrder = 0;
    int loadFails = 0;
    StaticOtherConfig::IsDebugLog = true;
    const rk::LogLevel consoleLevel = rk::Log::ConsoleLevel();
    rk::Log::SetConsoleLevel(rk::LogLevel::Off);
    const int sink = rk::Log::AddSink([&](rk::LogLevel, std::string_view pText) {
        if (pText.find("onLoadFail, code") == std::string_view::npos) return;
        // "onLoadFail, code : <code> , msg : r<thread>", read without <regex> (g++ 12 warns falsely
        // inside it under the sanitizers).
        int code = 0;
        int threadIndex = 0;
        const std::string text(pText.substr(pText.find("onLoadFail, code")));
        if (std::sscanf(text.c_str(), "onLoadFail, code : %d , msg : r%d", &code, &threadIndex) != 2) return;
        const auto thread = static_cast<size_t>(threadIndex);
        std::lock_guard lock(orderMutex);
        ++loadFails;
        if (thread >= nextLoadFail.size() || nextLoadFail[thread] != code) ++loadFailOutOfOrder;
        if (thread < nextLoadFail.size()) nextLoadFail[thread] = code + 1;
    });

    rk::Engine engine;
    const std::thread::id mainThread = std::this_thread::get_id();
    int focusOn = 0;
    int focusOff = 0;
    int clicks = 0;
    int offMain = 0;
    std::atomic<int> switches{0};
    ZRBSDKCallback::SetGameFocusCallback([&](bool pFocused) {
        offMain += std::this_thread::get_id() != mainThread;
        ++(pFocused ? focusOn : focusOff);
    });
    ZRBSDKCallback::SetRewardClickCallback([&] {
        offMain += std::this_thread::get_id() != mainThread;
        ++clicks;
    });
    ZRBSDKCallback::SetFunctionSwitchCalllback([&](FunctionType, bool) { switches.fetch_add(1); });

    ZRBNativeInterfaceAndroid native;
    ASSERT_TRUE(native.ConstructionError().empty()) << native.ConstructionError();
    native.Init();
    native.SetFunctionSwitchCalllback({FunctionType::Function_IA},
                                      std::make_shared<AndroidFunctionSwitchCalllback>());
    rk::MainThreadQueue::Instance().Clear(); // the init watch; this test steps frames for the callbacks only

    auto script = [events](auto pLine) {
        std::string text;
        for (int i = 0; i < events; ++i)
            text += pLine(i) + "\n";
        return text;
    };
    for (int t = 0; t < REWARD_THREADS; ++t) {
        ASSERT_TRUE(sdkDouble.CallStatic("fire", "reward", script([t](int i) {
                                             return i % 2 == 0 ? "onLoadFail|" + std::to_string(i / 2) +
                                                                     "|r" + std::to_string(t)
                                                               : std::string("onClicked");
                                         })));
    }
    for (int t = 0; t < LIFECYCLE_THREADS; ++t)
        ASSERT_TRUE(sdkDouble.CallStatic(
            "fire", "init", script([](int i) { return std::string(i % 2 == 0 ? "onPause" : "onResume"); })));
    for (int t = 0; t < SWITCH_THREADS; ++t)
        ASSERT_TRUE(sdkDouble.CallStatic("fire", "functionSwitch", script([](int i) {
                                             return "onFunctionSwitchResult|Function_IA|" +
                                                    std::string(i % 2 ? "true" : "false");
                                         })));

    std::atomic<bool> fired{false};
    std::thread waiter([&] {
        (void)sdkDouble.CallStatic("awaitFired");
        fired.store(true);
    });
    int frames = 0;
    while (!fired.load()) {
        engine.StepFrame();
        ++frames;
    }
    waiter.join();
    engine.StepFrame();

    rk::Log::RemoveSink(sink);
    rk::Log::SetConsoleLevel(consoleLevel);
    const int half = events / 2;
    EXPECT_EQ(loadFails, REWARD_THREADS * half);
    EXPECT_EQ(loadFailOutOfOrder, 0);
    EXPECT_EQ(clicks, REWARD_THREADS * half);
    EXPECT_EQ(focusOff, LIFECYCLE_THREADS * half);
    EXPECT_EQ(focusOn, LIFECYCLE_THREADS * half);
    EXPECT_EQ(switches.load(), SWITCH_THREADS * events);
    EXPECT_EQ(offMain, 0);
    EXPECT_GT(frames, 1);
    EXPECT_EQ(rk::MainThreadQueue::Instance().Pending(), 0u);
    ZRBSDKCallback::ClearAll();
    ASSERT_TRUE(sdkDouble.CallStatic("reset"));
}

} // namespace
