#include "platform/java/JavaClass.h"
#include "platform/java/JavaProxy.h"
#include "platform/java/JavaVm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace rk;

namespace {

// A frame with a small planned capacity: the JNI checker compares the live references against it after every
// JNI function, so a leak shows up as soon as it outgrows the frame.
class LocalFrame {
public:
    LocalFrame() : mEnv(JavaVm::Env()) {
        mPushed = mEnv != nullptr && mEnv->PushLocalFrame(CAPACITY) == JNI_OK;
    }
    ~LocalFrame() {
        if (mPushed) mEnv->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    static constexpr jint CAPACITY = 32;
    JNIEnv* mEnv;
    bool mPushed = false;
};

} // namespace

// A native thread never returns to Java, so any local reference a call forgets stays in its table for good.
// These loops run on such a thread; the -Xcheck:jni run of this binary (its own ctest entry) fails on the
// VM's "JNI local refs ... exceeds capacity" warning, which a leak of more than a few dozen references
// triggers.
TEST(JavaLocalRefs, HundredThousandCallsOnANativeThread) {
    constexpr int CALLS = 100000;
    const JavaClass sample = JavaClass::Find("com.roomkick.jnitest.Sample").Value();
    const std::map<std::string, std::string> pairs{{"key", "value"}};
    int failures = 0;
    int successes = 0;
    std::thread worker([&] {
        LocalFrame frame;
        for (int i = 0; i < CALLS; ++i) {
            switch (i % 5) {
            case 0:
                successes += sample.CallStatic<std::string>("echo", "text").Value() == "text";
                break;
            case 1:
                failures += !sample.CallStatic("fail", "guarded");
                break;
            case 2:
                successes += !sample.CallStatic<std::string>("describe", pairs).Value().empty();
                break;
            case 3:
                successes += sample.CallStatic<JavaObject>("create", "o").Value().Call<int>("count").Ok();
                break;
            default:
                failures += !sample.CallStatic<std::string>("failString", "guarded");
                break;
            }
        }
    });
    worker.join();
    EXPECT_EQ(successes, CALLS * 3 / 5);
    EXPECT_EQ(failures, CALLS * 2 / 5);
}

TEST(JavaLocalRefs, HundredThousandProxyCallsFromJava) {
    class Adder : public JavaProxy {
    public:
        Adder() : JavaProxy("com.roomkick.jnitest.Listener") {
            On("compute", [](int pA, int pB) { return pA + pB; });
        }
    };
    constexpr int CALLS = 100000;
    auto adder = std::make_shared<Adder>();
    const JavaClass caller = JavaClass::Find("com.roomkick.jnitest.Caller").Value();
    std::int64_t sum = 0;
    std::thread worker([&] {
        LocalFrame frame;
        sum = caller.CallStatic<std::int64_t>("computeMany", adder, CALLS).Value();
    });
    worker.join();
    // Sum over i of (i + 1).
    EXPECT_EQ(sum, std::int64_t(CALLS) * (CALLS + 1) / 2);
}
