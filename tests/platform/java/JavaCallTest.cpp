/*
 * Exercises calls from C++ into Java helper classes: the C++ argument types pick the Java method,
 * and the template argument of the call names the expected return type. A call yields a result
 * that can be tested for success, read with Value() or asked for its Error() text, and after a
 * failure Value() still gives an empty value. The tests share the one running VM, which must be up
 * before Sample() is called. The last two tests look at how native threads are attached and at
 * what a second VM start does.
 */
#include "platform/core/Log.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaHashMap.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaString.h"
#include "platform/java/JavaThreadAttachment.h"
#include "platform/java/JavaVm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>

using namespace rk;

namespace {

// A failed lookup is recorded with its error text but does not stop the test: ASSERT_TRUE would
// need a function that returns void, and this one returns the class.
JavaClass Sample() {
    auto found = JavaClass::Find("com.roomkick.jnitest.Sample");
    EXPECT_TRUE(found) << found.Error();
    return found.Value();
}

// True while a Java exception is still set on the current thread. JNI permits just a few functions
// in that state, so one left behind by a call would spoil the calls after it. Without an
// environment there is nothing to ask and the answer is false.
bool ExceptionPending() {
    JNIEnv* env = JavaVm::Env();
    return env != nullptr && env->ExceptionCheck();
}

} // namespace

TEST(JavaCall, StaticCallsMapEveryScalarType) {
    const JavaClass sample = Sample();
    // Each result is turned into text, so that one table can hold calls with different return
    // types.
    struct Case {
        const char* Name;
        std::function<std::string()> Run;
        std::string Expected;
    };
    // 2^40 does not fit in 32 bits. Cut down to an int on the way, it would come back as 0 instead
    // of 2^41.
    const std::int64_t big = std::int64_t(1) << 40;
    // The lambdas capture by reference, which is fine because they run inside this test while
    // sample and big are alive. std::to_string prints six decimals, so half of 5 reads as
    // 2.500000.
    const Case cases[] = {
        {"int", [&] { return std::to_string(sample.CallStatic<int>("add", 2, 40).Value()); }, "42"},
        {"long", [&] { return std::to_string(sample.CallStatic<std::int64_t>("twice", big).Value()); },
         std::to_string(big * 2)},
        {"float", [&] { return std::to_string(sample.CallStatic<float>("half", 5.0f).Value()); }, "2.500000"},
        {"double", [&] { return std::to_string(sample.CallStatic<double>("third", 9.0).Value()); },
         "3.000000"},
        {"boolean", [&] { return std::string(sample.CallStatic<bool>("not", false).Value() ? "T" : "F"); },
         "T"},
        {"String", [&] { return sample.CallStatic<std::string>("echo", "hello").Value(); }, "hello"},
        {"String view",
         [&] { return sample.CallStatic<std::string>("echo", std::string_view("view")).Value(); }, "view"},
        {"null String", [&] { return sample.CallStatic<std::string>("nothing").Value(); }, ""},
        {"signature of each type",
         [&] {
             // Java answers with the type and value of each parameter it received, so the expected
             // text checks the chosen signature as well: 7 must arrive as an int, the 64-bit -3 as
             // a long and 1.5f as a float.
             return sample
                 .CallStatic<std::string>("typed", std::string("s"), 7, std::int64_t(-3), 1.5f, true, 0.25)
                 .Value();
         },
         "String s, int 7, long -3, float 1.5, boolean true, double 0.25"},
        {"long long is a long",
         [&] { return std::to_string(sample.CallStatic<std::int64_t>("twice", 21LL).Value()); }, "42"},
    };
    // Looking for a pending exception after each call pins a leftover on the case that caused it.
    for (const auto& c : cases) {
        EXPECT_EQ(c.Run(), c.Expected) << c.Name;
        EXPECT_FALSE(ExceptionPending()) << c.Name;
    }
}

TEST(JavaCall, TextSurvivesTheRoundTripExactly) {
    const JavaClass sample = Sample();
    // The zero character and characters beyond the basic plane are what JNI's modified UTF-8
    // encodes differently from standard UTF-8. The explicit length 12 (8 + 1 + 3) keeps the part
    // after the zero, where a string built from the bare literal would end.
    const std::string texts[] = {
        "",
        "plain",
        "Käse über",
        "中文テキスト",
        "emoji \xF0\x9F\x8E\xAE beyond the basic plane",
        std::string("embedded\0nul", 12),
    };
    for (const auto& text : texts) {
        EXPECT_EQ(sample.CallStatic<std::string>("echo", text).Value(), text);
    }
    // Java counts UTF-16 units: one for a CJK character, two for the game controller.
    EXPECT_EQ(sample.CallStatic<int>("length", std::string("中文")).Value(), 2);
    EXPECT_EQ(sample.CallStatic<int>("length", std::string("\xF0\x9F\x8E\xAE")).Value(), 2);
    // Broken UTF-8 arrives as replacement characters instead of corrupting the string.
    EXPECT_EQ(sample
                  .CallStatic<std::string>("echo", std::string("a\xFF"
                                                               "b"))
                  .Value(),
              "a\xEF\xBF\xBD"
              "b");
    // E4 B8 begins a three-byte sequence whose last byte is missing. The two bytes together become
    // a single replacement character, EF BF BD.
    EXPECT_EQ(sample.CallStatic<std::string>("echo", std::string("cut \xE4\xB8")).Value(),
              "cut \xEF\xBF\xBD");
}

TEST(JavaCall, MapsBecomeHashMapsAndObjectsKeepTheirDeclaredType) {
    const JavaClass sample = Sample();
    // The pairs are written as b, a but expected back as a, b, so the check does not depend on the
    // order of this list.
    const std::map<std::string, std::string> ordered{{"b", "2"}, {"a", "1"}};
    const std::unordered_map<std::string, std::string> unordered{{"k", "v"}};
    // A map parameter accepts the HashMap the native side builds.
    EXPECT_EQ(sample.CallStatic<std::string>("describe", ordered).Value(), "java.util.HashMap {a=1, b=2}");
    EXPECT_EQ(sample.CallStatic<std::string>("describeHashMap", unordered).Value(), "HashMap {k=v}");
    EXPECT_EQ(sample.CallStatic<std::string>("describe", std::map<std::string, std::string>{}).Value(),
              "java.util.HashMap {}");

    auto built = JavaHashMap::From({{"x", "1"}, {"y", "2"}});
    ASSERT_TRUE(built) << built.Error();
    EXPECT_EQ(built.Value().ClassName().Value(), "java.util.HashMap");
    EXPECT_EQ(built.Value().Call<int>("size").Value(), 2);
    EXPECT_EQ(sample.CallStatic<std::string>("describe", built.Value()).Value(),
              "java.util.HashMap {x=1, y=2}");
    // As() changes the declared type that the method lookup goes by, not the object: it still
    // reports java.util.HashMap.
    EXPECT_EQ(sample.CallStatic<std::string>("describe", built.Value().As("java.util.Map")).Value(),
              "java.util.HashMap {x=1, y=2}");

    // Overloads: the exact declared type wins over a compatible one.
    EXPECT_EQ(sample.CallStatic<std::string>("overloaded", "text").Value(), "String");
    EXPECT_EQ(sample.CallStatic<std::string>("overloaded", 3).Value(), "int");
    // A HashMap is neither text nor a number, so the Object overload is the one that answers.
    EXPECT_EQ(sample.CallStatic<std::string>("overloaded", built.Value()).Value(), "Object");
    // A null object fits more than one reference overload. The call must report that instead of
    // picking one.
    EXPECT_EQ(sample.CallStatic<std::string>("overloaded", JavaObject()).Error().find("ambiguous") !=
                  std::string::npos,
              true);
}

TEST(JavaCall, ObjectsCanBeCreatedReturnedAndCalled) {
    const JavaClass sample = Sample();
    auto created = sample.CallStatic<JavaObject>("create", "returned");
    ASSERT_TRUE(created) << created.Error();
    EXPECT_EQ(created.Value().ClassName().Value(), "com.roomkick.jnitest.Sample");
    EXPECT_EQ(created.Value().Call<std::string>("name").Value(), "returned");
    EXPECT_EQ(created.Value().ToString().Value(), "Sample(returned)");

    // New() picks the constructor by its argument types, here text and int. Text alone finds one
    // too, while a lone double finds none, as the failure table further down expects.
    auto constructed = sample.New("built", 5);
    ASSERT_TRUE(constructed) << constructed.Error();
    EXPECT_EQ(constructed.Value().Call<int>("count").Value(), 5);
    // Without a template argument the call expects no return value, yet its result still tells
    // whether it went through. Asserting it keeps a failed setter from showing up as a wrong
    // count.
    ASSERT_TRUE(constructed.Value().Call("setCount", 9));
    EXPECT_EQ(constructed.Value().Call<int>("count").Value(), 9);

    // Copies share the object; a CharSequence result still reads as text.
    const JavaObject copy = constructed.Value();
    EXPECT_TRUE(copy.IsSameObject(constructed.Value()));
    EXPECT_FALSE(copy.IsSameObject(created.Value()));
    EXPECT_EQ(sample.CallStatic<JavaObject>("sequence", "seq").Value().ToString().Value(), "seq");
}

TEST(JavaCall, EveryFailureIsReportedClearedAndTheNextCallWorks) {
    const JavaClass sample = Sample();
    auto instance = sample.New("inst").Value();
    struct Case {
        const char* Name;
        std::function<std::string()> Run; // the error text
        const char* Fragment;
    };
    // The cases fail at different stages: a method that throws, a lookup that finds no match for
    // the name, arguments, result type or static use, a missing class, and a null handle. Throwing
    // cases look for the exception's message, mostly with its class, and failed method lookups for
    // the method name, which JNI spells <init> for a constructor.
    const Case cases[] = {
        {"void throws", [&] { return sample.CallStatic("fail", "boom").Error(); },
         "java.lang.IllegalStateException: boom"},
        {"int throws", [&] { return sample.CallStatic<int>("failInt", "bad int").Error(); },
         "java.lang.IllegalArgumentException: bad int"},
        {"String throws", [&] { return sample.CallStatic<std::string>("failString", "no text").Error(); },
         "UnsupportedOperationException: no text"},
        {"object throws", [&] { return sample.CallStatic<JavaObject>("failObject", "no obj").Error(); },
         "IllegalStateException: no obj"},
        {"instance throws", [&] { return instance.Call("failHere").Error(); }, "instance failure of inst"},
        {"missing method", [&] { return sample.CallStatic<int>("noSuchMethod", 1).Error(); }, "noSuchMethod"},
        {"wrong argument types", [&] { return sample.CallStatic<int>("add", "two", "three").Error(); },
         "add"},
        {"wrong result type", [&] { return sample.CallStatic<int>("echo", "x").Error(); }, "echo"},
        {"static called as instance", [&] { return instance.Call<int>("add", 1, 2).Error(); }, "add"},
        {"missing constructor", [&] { return sample.New(1.5).Error(); }, "<init>"},
        {"null object", [&] { return JavaObject().Call<int>("size").Error(); }, "null"},
        {"missing class", [&] { return JavaClass::Find("com.roomkick.nothing.Here").Error(); }, "not found"},
        {"null class handle", [&] { return JavaClass().CallStatic<int>("x").Error(); }, "null"},
    };
    for (const auto& c : cases) {
        const std::string error = c.Run();
        EXPECT_NE(error.find(c.Fragment), std::string::npos) << c.Name << ": " << error;
        EXPECT_FALSE(ExceptionPending()) << c.Name;
        // An ordinary call right after the failure shows that nothing left over from it blocks
        // later calls.
        EXPECT_EQ(sample.CallStatic<int>("add", 1, 1).Value(), 2) << "call after " << c.Name;
    }
    // The empty value after a failure.
    EXPECT_EQ(sample.CallStatic<int>("failInt", "x").Value(), 0);
    EXPECT_EQ(sample.CallStatic<std::string>("failString", "x").Value(), "");
    EXPECT_TRUE(sample.CallStatic<JavaObject>("failObject", "x").Value().IsNull());
}

TEST(JavaCall, NativeThreadsAreAttachedAndDetachedAtExit) {
    const JavaClass sample = Sample();
    const JavaClass caller = JavaClass::Find("com.roomkick.jnitest.Caller").Value();
    // The count is taken as a baseline, since other attached threads may carry the same name. The
    // checks below compare against it instead of against fixed numbers.
    const int before = caller.CallStatic<int>("threadsNamed", "rk-native").Value();

    std::string fromThread;
    int attachedInside = 0;
    // The worker does not attach itself explicitly; its first call has to do that. It writes plain
    // locals, which is sound because they are read only after join().
    std::thread worker([&] {
        fromThread = sample.CallStatic<std::string>("echo", "from a native thread").Value();
        attachedInside = caller.CallStatic<int>("threadsNamed", "rk-native").Value();
    });
    worker.join();
    EXPECT_EQ(fromThread, "from a native thread");
    EXPECT_EQ(attachedInside, before + 1);
    // Detaching has to be complete by the time join() returns, otherwise the count would still be
    // one too high.
    EXPECT_EQ(caller.CallStatic<int>("threadsNamed", "rk-native").Value(), before);

    // The scoped attachment detaches when it ends, even though the thread lives on.
    bool detachedAfterScope = false;
    int inScope = 0;
    std::thread scoped([&] {
        {
            JavaThreadAttachment attachment;
            // ASSERT_NE returns from this lambda only. After a failed attachment inScope stays 0
            // and detachedAfterScope stays false, so the checks after the join fail as well.
            ASSERT_NE(attachment.Env(), nullptr);
            inScope = caller.CallStatic<int>("threadsNamed", "rk-native").Value();
        }
        // GetEnv only reports whether the thread is attached and does not attach it, so asking
        // leaves the state as the scope left it.
        JNIEnv* env = nullptr;
        detachedAfterScope =
            JavaVm::Raw()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED;
    });
    scoped.join();
    EXPECT_EQ(inScope, before + 1);
    EXPECT_TRUE(detachedAfterScope);
}

TEST(JavaCall, ClassPathSplitsOnColons) {
    // Empty parts are dropped: neither the double colon nor the trailing one adds an entry, and an
    // empty path gives an empty list.
    EXPECT_EQ(JavaVm::SplitClassPath("a.jar::b/c.jar:"), (std::vector<std::string>{"a.jar", "b/c.jar"}));
    EXPECT_TRUE(JavaVm::SplitClassPath("").empty());
    // A process has one VM: a second start keeps the running one and says that its options are ignored.
    LogCapture log;
    // The capture has to exist before this second start, or the message about the options would be
    // missed. The call at the end shows that the running VM still works.
    EXPECT_TRUE(JavaVm::Create({}));
    EXPECT_TRUE(log.Contains("options are ignored"));
    EXPECT_EQ(Sample().CallStatic<int>("add", 1, 2).Value(), 3);
}
