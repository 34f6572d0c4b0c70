/*
 * Checks calls from Java back into C++ objects. A JavaProxy names a Java interface and binds
 * handlers by method name with On(); the test passes it as a shared_ptr to the Caller helper,
 * which invokes the interface on it. The handler's parameter types decide what it accepts, and its
 * return value travels back through Java to the test. A handler runs on the thread Java calls
 * from, so state it shares with the test needs an atomic, a join or, as in the last test, a queue
 * drained by the main thread.
 */
#include "platform/java/JavaProxy.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaVm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace rk;

namespace {

constexpr const char* LISTENER = "com.roomkick.jnitest.Listener";

JavaClass Caller() {
    return JavaClass::Find("com.roomkick.jnitest.Caller").Value();
}

// The proxy under test: answers every method of the Listener interface.
class TestListener : public JavaProxy {
public:
    TestListener() : JavaProxy(LISTENER) {
        // Weighting the first argument by ten exposes swapped arguments: 4 and 2 give 42, while 2
        // and 4 would give 24.
        On("compute", [](int pA, int pB) { return pA * 10 + pB; });
        On("widen", [](std::int64_t pValue) { return pValue + 1; });
        On("scale", [](float pValue) { return pValue * 2.0f; });
        // The handler keeps the id of the thread it ran on, so that a test can tell whether the
        // call came back on the thread that started it.
        On("name", [this](const std::string& pPrefix) {
            CallingThread = std::this_thread::get_id();
            return pPrefix + "-native";
        });
        // A Java null arrives as a JavaObject whose IsNull() is true, so that is tested before
        // ToString().
        On("take",
           [this](JavaObject pValue) { Taken = pValue.IsNull() ? "null" : pValue.ToString().Value(); });
        On("mixed", [this](std::string pText, bool pOn, std::int64_t pBig) {
            Taken = pText + "/" + (pOn ? "on" : "off") + "/" + std::to_string(pBig);
        });
    }
    std::thread::id CallingThread;
    std::string Taken;
};

} // namespace

TEST(JavaProxy, JavaCallsReachTheBoundHandlersWithTypedArguments) {
    auto listener = std::make_shared<TestListener>();
    const JavaClass caller = Caller();
    EXPECT_EQ(caller.CallStatic<int>("compute", listener, 4, 2).Value(), 42);
    // 2^40 + 1 needs more than 32 bits, so a long cut to an int in either direction would not
    // match.
    EXPECT_EQ(caller.CallStatic<std::int64_t>("widen", listener, std::int64_t(1) << 40).Value(),
              (std::int64_t(1) << 40) + 1);
    EXPECT_FLOAT_EQ(caller.CallStatic<float>("scale", listener, 1.25f).Value(), 2.5f);
    EXPECT_EQ(caller.CallStatic<std::string>("name", listener, "ui").Value(), "ui-native");
    EXPECT_EQ(listener->CallingThread, std::this_thread::get_id()) << "a call from this thread stays on it";

    ASSERT_TRUE(caller.CallStatic("mixed", listener, "käse", true, std::int64_t(-5)));
    EXPECT_EQ(listener->Taken, "käse/on/-5");
    auto sample = JavaClass::Find("com.roomkick.jnitest.Sample").Value().New("arg").Value();
    // As() sets the declared type to Object, but the object stays a Sample and its own toString
    // answers.
    ASSERT_TRUE(caller.CallStatic("take", listener, sample.As("java.lang.Object")));
    EXPECT_EQ(listener->Taken, "Sample(arg)");
    ASSERT_TRUE(caller.CallStatic("take", listener, JavaObject()));
    EXPECT_EQ(listener->Taken, "null");
}

TEST(JavaProxy, ObjectMethodsFollowIdentity) {
    auto first = std::make_shared<TestListener>();
    auto second = std::make_shared<TestListener>();
    auto text = Caller().CallStatic<std::string>("objectMethods", first, second);
    ASSERT_TRUE(text) << text.Error();
    // toString names the interface; hashCode is the identity hash; equals only itself, never null.
    EXPECT_EQ(text.Value().rfind(std::string(LISTENER) + "@", 0), 0u) << text.Value();
    // The hash in front of this part is not predictable, so only the fixed answers behind it are
    // compared.
    EXPECT_NE(text.Value().find("|true|true|false|false"), std::string::npos) << text.Value();
}

TEST(JavaProxy, UnboundOrMistypedCallsAnswerNothingAndLog) {
    // Only compute is bound, and it wrongly expects text.
    class Partial : public JavaProxy {
    public:
        Partial() : JavaProxy(LISTENER) {
            // Java passes two ints, which cannot fill the text parameters. The body therefore does
            // not run, and the caller gets 0 rather than 1.
            On("compute", [](std::string, std::string) { return 1; });
        }
    };
    auto partial = std::make_shared<Partial>();
    const JavaClass caller = Caller();
    LogCapture log;
    // The same unbound method is called twice on purpose: both calls answer false, but the log may
    // hold only one report.
    EXPECT_FALSE(caller.CallStatic<bool>("flag", partial).Value());
    EXPECT_FALSE(caller.CallStatic<bool>("flag", partial).Value());
    EXPECT_EQ(caller.CallStatic<std::string>("name", partial, "x").Value(), "");
    EXPECT_EQ(log.Count("no handler for flag"), 1) << "an unbound method is reported once";
    auto answer = caller.CallStatic<int>("compute", partial, 1, 2);
    ASSERT_TRUE(answer) << "a mistyped call must not throw into Java: " << answer.Error();
    EXPECT_EQ(answer.Value(), 0);
    EXPECT_TRUE(log.Contains("expected String, got java.lang.Integer"));
}

TEST(JavaProxy, HandlerExceptionsStayOnTheNativeSide) {
    class Throwing : public JavaProxy {
    public:
        Throwing() : JavaProxy(LISTENER) {
            // The return type is spelled out because a lambda that only throws would be deduced as
            // returning void, and compute has to return an int.
            On("compute", [](int, int) -> int { throw std::runtime_error("handler broke"); });
        }
    };
    auto throwing = std::make_shared<Throwing>();
    LogCapture log;
    auto answer = Caller().CallStatic<int>("compute", throwing, 1, 2);
    // Java must see an ordinary return, so the call succeeds with 0 and the exception's text turns
    // up in the log.
    ASSERT_TRUE(answer) << answer.Error();
    EXPECT_EQ(answer.Value(), 0);
    EXPECT_TRUE(log.Contains("handler broke"));
}

TEST(JavaProxy, CreationFailuresAreReported) {
    struct Case {
        std::shared_ptr<JavaProxy> Proxy;
        const char* Fragment;
    };
    // Constructing a proxy with an unusable name does not fail. The error appears when the Java
    // object is created from it.
    const Case cases[] = {
        {std::make_shared<JavaProxy>("com.roomkick.jnitest.Missing"), "not found"},
        {std::make_shared<JavaProxy>("com.roomkick.jnitest.NotAnInterface"), "not an interface"},
    };
    for (const auto& c : cases) {
        auto object = c.Proxy->CreateJavaObject();
        EXPECT_FALSE(object);
        EXPECT_NE(object.Error().find(c.Fragment), std::string::npos) << object.Error();
    }
    // A proxy on the stack has no shared_ptr owner for the Java side to share, so creation has to
    // be refused with an error that says so.
    JavaProxy unowned(LISTENER);
    EXPECT_NE(unowned.CreateJavaObject().Error().find("shared_ptr"), std::string::npos);
    // A failed argument fails the call before Java runs.
    EXPECT_FALSE(Caller().CallStatic<int>("compute", cases[0].Proxy, 1, 2));
}

TEST(JavaProxy, JavaKeepsTheNativeObjectAliveWhileItHoldsTheProxy) {
    // A weak_ptr does not own the listener, so expired() shows whether something else still keeps
    // it alive.
    std::weak_ptr<TestListener> watch;
    {
        auto listener = std::make_shared<TestListener>();
        watch = listener;
        ASSERT_TRUE(Caller().CallStatic("keep", listener));
    }
    // No C++ owner is left, yet the SDK-side holder still reaches a live object.
    EXPECT_FALSE(watch.expired());
    // 3 * 10 + 4 = 34 can only come from the listener's own handler, run after the last C++ owner
    // went away.
    EXPECT_EQ(Caller().CallStatic<int>("computeKept", 3, 4).Value(), 34);
    // Lets go of the proxy on the Java side, so that it is not held for the rest of the process.
    ASSERT_TRUE(Caller().CallStatic("dropKept"));
}

TEST(JavaProxy, CallsFromJavaThreadsRunOnThoseThreads) {
    auto listener = std::make_shared<TestListener>();
    EXPECT_EQ(Caller().CallStatic<int>("computeOnThread", listener, 7, 3).Value(), 73);
    std::atomic<bool> sawOtherThread{false};
    class ThreadProbe : public JavaProxy {
    public:
        explicit ThreadProbe(std::atomic<bool>& pFlag, std::thread::id pMain) : JavaProxy(LISTENER) {
            // The test's thread id is passed in and copied, because get_id() inside the handler
            // names the thread the handler runs on. The flag is a reference to a local of the
            // test, which waits for the call's result.
            On("compute", [&pFlag, pMain](int, int) {
                pFlag = std::this_thread::get_id() != pMain;
                return 0;
            });
        }
    };
    auto probe = std::make_shared<ThreadProbe>(sawOtherThread, std::this_thread::get_id());
    ASSERT_TRUE(Caller().CallStatic<int>("computeOnThread", probe, 0, 0));
    EXPECT_TRUE(sawOtherThread);
}

TEST(JavaProxy, ManyJavaThreadsQueueToTheMainThreadWithoutLossOrReordering) {
    constexpr int THREADS = 8;
    constexpr int CALLS = 10000;
    // One list per Java thread. They need no lock, because they are filled by the queued tasks,
    // which run while the main thread drains, and not by the Java threads themselves.
    std::vector<std::vector<int>> received(THREADS);
    // Each event is delivered the way the bridge delivers queued callbacks: posted from the Java thread,
    // run when the main thread drains.
    class Queued : public JavaProxy {
    public:
        explicit Queued(std::vector<std::vector<int>>& pReceived) : JavaProxy(LISTENER) {
            On("onEvent", [&pReceived](int pThread, int pSeq) {
                MainThreadQueue::Instance().Post(
                    [&pReceived, pThread, pSeq] { pReceived[pThread].push_back(pSeq); });
            });
        }
    };
    // Tasks left over from earlier tests would otherwise run in the first Drain().
    MainThreadQueue::Instance().Clear();
    auto queued = std::make_shared<Queued>(received);
    std::atomic<bool> done{false};
    JavaResult<void> fired = JavaResult<void>::Success();
    // The call runs on a thread of its own so that the main thread can drain while events are
    // still being posted. It writes fired without a lock; join() makes that visible to the check
    // below.
    std::thread sender([&] {
        fired = Caller().CallStatic("onEventFromThreads", queued, THREADS, CALLS);
        done = true;
    });
    while (!done)
        MainThreadQueue::Instance().Drain();
    sender.join();
    // Events posted after the loop's last Drain() but before it saw done are still queued. This
    // pass collects them.
    MainThreadQueue::Instance().Drain();
    ASSERT_TRUE(fired) << fired.Error();
    for (int t = 0; t < THREADS; ++t) {
        // The size check catches lost or doubled events and keeps the index below in range. Order
        // is expected within each thread only; events of different threads may interleave.
        ASSERT_EQ(received[t].size(), static_cast<size_t>(CALLS)) << "thread " << t;
        for (int i = 0; i < CALLS; ++i)
            ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
}
