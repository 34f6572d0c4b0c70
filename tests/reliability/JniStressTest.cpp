// Guarded SDK calls that all throw in Java, from the main thread and from attached native threads, in a VM
// running the JNI checker. Everything the VM prints is captured here, so a checker warning fails the test,
// and the checker's own count of live local references shows whether the calls leave any behind.

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaVm.h"
#include "sdkbridge/AndroidBannerADZRBAdCallback.h"
#include "sdkbridge/ZRBSDKCallback.h"
#include "sdkbridge/android/ZRBNativeInterfaceAndroid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// What the VM printed, in order.
std::mutex gOutputMutex;
std::string gOutput;

jint JNICALL CaptureVmOutput(FILE* /*pStream*/, const char* pFormat, va_list pArgs) {
    char buffer[4096];
    const int length = std::vsnprintf(buffer, sizeof buffer, pFormat, pArgs);
    if (length <= 0) return length;
    std::lock_guard lock(gOutputMutex);
    gOutput.append(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
    return length;
}

std::string OutputSince(size_t pMark) {
    std::lock_guard lock(gOutputMutex);
    return pMark < gOutput.size() ? gOutput.substr(pMark) : std::string();
}

size_t OutputMark() {
    std::lock_guard lock(gOutputMutex);
    return gOutput.size();
}

class CheckedVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        rk::JavaVmOptions options;
        options.ClassPath = {RK_SDKDOUBLE_JAR};
        options.Options = {"-Xcheck:jni", "-Droomkick.sdkdouble.mode=record"};
        options.DelOutput = &CaptureVmOutput;
        ASSERT_TRUE(rk::JavaVm::Create(options)) << "the Java VM did not start";
    }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new CheckedVmEnvironment());

// The live local references of the calling thread's current frame, as the JNI checker counts them: new
// references are made one by one until the checker reports the frame over its planned capacity, and its
// report names the live count. Leaves the frame's capacity raised and the probe's references in it, so it is
// the last thing done in a frame that is popped afterwards. -1 when the checker never reported (it is off).
int LiveLocalRefs(JNIEnv* pEnv) {
    // Plain string search rather than <regex>: g++ 12 warns falsely inside std::regex under the sanitizers.
    static constexpr std::string_view REPORT = "JNI local refs: ";
    static constexpr std::string_view TAIL = ", exceeds capacity";
    const size_t mark = OutputMark();
    for (int made = 1; made <= 10000; ++made) {
        if (pEnv->NewStringUTF("probe") == nullptr) return -1;
        const std::string printed = OutputSince(mark);
        for (size_t at = printed.find(REPORT); at != std::string::npos; at = printed.find(REPORT, at + 1)) {
            const size_t digits = at + REPORT.size();
            size_t end = digits;
            while (end < printed.size() && printed[end] >= '0' && printed[end] <= '9')
                ++end;
            if (end > digits && printed.compare(end, TAIL.size(), TAIL) == 0)
                return std::stoi(printed.substr(digits, end - digits)) - made;
        }
    }
    return -1;
}

// A local frame for a loop on a thread that never returns to Java.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* pEnv) : mEnv(pEnv) { mPushed = mEnv->PushLocalFrame(0) == JNI_OK; }
    ~LocalFrame() {
        if (mPushed) mEnv->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Pushed() const { return mPushed; }

private:
    JNIEnv* mEnv;
    bool mPushed = false;
};

// What the probe reads in a fresh frame on this thread: the level a frame returns to when nothing leaks.
int EmptyFrameRefs(JNIEnv* pEnv) {
    LocalFrame frame(pEnv);
    return frame.Pushed() ? LiveLocalRefs(pEnv) : -1;
}

// The short form runs in ctest; RK_JNI_STRESS_CALLS sets the long one (see tests/reliability/README.md).
int TotalCalls() {
    if (const char* text = std::getenv("RK_JNI_STRESS_CALLS")) return std::max(16, std::atoi(text));
    return 10000;
}

constexpr int NATIVE_THREADS = 4;

class JniStress : public ::testing::Test {
protected:
    void SetUp() override {
        mDouble = rk::JavaClass::Find("com.roomkick.sdkdouble.SdkDouble").Value();
        ASSERT_TRUE(mDouble.CallStatic("reset"));
        for (const char* method :
             {"levelStart", "showRewardAd", "getConfigString", "isRewardAdReady", "setBannerAdCallback"})
            ASSERT_TRUE(mDouble.CallStatic("failNext", method, INT_MAX));
        mNative = std::make_unique<Zorbel::ZRBNativeInterfaceAndroid>();
        ASSERT_TRUE(mNative->ConstructionError().empty()) << mNative->ConstructionError();
        mConsoleLevel = rk::Log::ConsoleLevel();
        rk::Log::SetConsoleLevel(rk::LogLevel::Off);
        mSink = rk::Log::AddSink([this](rk::LogLevel pLevel, std::string_view pText) {
            if (pLevel != rk::LogLevel::Error) return;
            if (pText.find("SDK call ") == 0 && pText.find("requested failure of ") != std::string_view::npos)
                mGuardedFailures.fetch_add(1, std::memory_order_relaxed);
            else if (mOtherErrors.fetch_add(1, std::memory_order_relaxed) == 0)
                mFirstOther = std::string(pText);
        });
    }
    void TearDown() override {
        rk::Log::RemoveSink(mSink);
        rk::Log::SetConsoleLevel(mConsoleLevel);
        if (mDouble) (void)mDouble.CallStatic("reset");
        rk::MainThreadQueue::Instance().Clear();
    }

    // One guarded call that throws in the SDK; each kind crosses the bridge differently (a string argument,
    // a map, a string result, a boolean result, a new callback proxy).
    void ThrowingCall(int pIndex) {
        switch (pIndex % 5) {
        case 0:
            mNative->LevelStart("level-" + std::to_string(pIndex));
            break;
        case 1:
            mNative->showRewardAd("stress", pIndex, {{"index", std::to_string(pIndex)}});
            break;
        case 2:
            (void)mNative->GetConfigString("key", "fallback");
            break;
        case 3:
            (void)mNative->isRewardAdReady();
            break;
        default:
            mNative->SetBannerAdCallback(std::make_shared<Zorbel::AndroidBannerADZRBAdCallback>());
            break;
        }
    }

    rk::JavaClass mDouble;
    std::unique_ptr<Zorbel::ZRBNativeInterfaceAndroid> mNative;
    int mSink = -1;
    rk::LogLevel mConsoleLevel = rk::LogLevel::Info;
    std::atomic<int> mGuardedFailures{0};
    std::atomic<int> mOtherErrors{0};
    std::string mFirstOther;
};

// The probe itself must see a leak, or a flat count would prove nothing: one reference left behind in a
// frame is one more live reference.
TEST_F(JniStress, ProbeSeesASingleLeakedReference) {
    JNIEnv* env = rk::JavaVm::Env();
    ASSERT_NE(env, nullptr);
    const int empty = EmptyFrameRefs(env);
    ASSERT_GE(empty, 0) << "the JNI checker never reported; is -Xcheck:jni on?\n" << OutputSince(0);
    EXPECT_EQ(EmptyFrameRefs(env), empty) << "the probe must read the same level twice";
    LocalFrame frame(env);
    ASSERT_TRUE(frame.Pushed());
    (void)env->NewStringUTF("leaked on purpose");
    EXPECT_EQ(LiveLocalRefs(env), empty + 1) << OutputSince(0);
}

TEST_F(JniStress, ThrowingCallsFromMainAndAttachedThreadsLeaveNoWarningAndNoReference) {
    const int total = TotalCalls();
    const int perWorker = total / 2 / NATIVE_THREADS;
    const int onMain = total - perWorker * NATIVE_THREADS;
    size_t mark = 0;

    // Each thread reads its baseline, runs its calls in a frame of its own, then waits until every thread is
    // done (so the warnings check sees all of them) before probing its frame, one thread at a time.
    std::barrier phase(NATIVE_THREADS + 1);
    std::mutex probeMutex;
    std::vector<int> residual(NATIVE_THREADS + 1, -2);
    std::vector<int> baseline(NATIVE_THREADS + 1, -2);
    std::string printedDuringCalls;
    auto run = [&](size_t pSlot, int pFirst, int pCount, bool pMain) {
        JNIEnv* env = rk::JavaVm::Env();
        if (env == nullptr) {
            phase.arrive_and_drop();
            return;
        }
        {
            std::lock_guard lock(probeMutex);
            baseline[pSlot] = EmptyFrameRefs(env);
        }
        // The baseline probes print reports of their own; the check starts after them.
        phase.arrive_and_wait();
        if (pMain) mark = OutputMark();
        phase.arrive_and_wait();
        LocalFrame frame(env);
        for (int i = 0; i < pCount; ++i)
            ThrowingCall(pFirst + i);
        phase.arrive_and_wait();
        if (pMain) printedDuringCalls = OutputSince(mark);
        phase.arrive_and_wait();
        std::lock_guard lock(probeMutex);
        residual[pSlot] = frame.Pushed() ? LiveLocalRefs(env) : -3;
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < NATIVE_THREADS; ++t)
        workers.emplace_back(run, static_cast<size_t>(t), onMain + t * perWorker, perWorker, false);
    run(NATIVE_THREADS, 0, onMain, true);
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ(printedDuringCalls.find("WARNING"), std::string::npos) << printedDuringCalls.substr(0, 4000);
    EXPECT_EQ(printedDuringCalls.find("FATAL"), std::string::npos) << printedDuringCalls.substr(0, 4000);
    for (size_t slot = 0; slot < residual.size(); ++slot) {
        EXPECT_GE(baseline[slot], 0) << "the probe did not work on thread " << slot;
        EXPECT_EQ(residual[slot], baseline[slot])
            << (slot == NATIVE_THREADS ? std::string("main thread") : "native thread " + std::to_string(slot))
            << ": local references left in the frame after the calls";
    }
    EXPECT_EQ(mGuardedFailures.load(), total) << "every call is reported once as a guarded failure";
    EXPECT_EQ(mOtherErrors.load(), 0) << mFirstOther;
}

} // namespace
