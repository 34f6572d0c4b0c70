#pragma once

#include "platform/java/JavaCall.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaResult.h"

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

namespace rk {

/// A Java class held through a global reference (released with the last copy of the handle), with static
/// calls and constructors by the same rules as JavaObject::Call.
class JavaClass {
public:
    /// The null handle.
    JavaClass() = default;
    /// Finds a class by name ("a.b.C" or "a/b/C"), from any thread: the application's class loader is
    /// asked when the thread's own lookup fails.
    static JavaResult<JavaClass> Find(std::string_view pName);
    /// A handle for a class reference (any kind; a new global reference is taken).
    static JavaClass FromRef(jclass pClass);

    /// The global reference, or null.
    jclass Get() const { return mState ? mState->Get() : nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    /// The dotted class name.
    std::string Name() const;

    /// Calls a public static method; result types as for JavaObject::Call.
    template <class R = void, class... A>
    JavaResult<R> CallStatic(std::string_view pMethod, const A&... pArgs) const {
        return detail::JavaCallMethod<R>(mState, nullptr, true, pMethod, pArgs...);
    }
    /// Calls the public static method declared with exactly pDescriptor, as JavaObject::CallExact.
    template <class R = void, class... A>
    JavaResult<R> CallStaticExact(std::string_view pMethod, std::string_view pDescriptor,
                                  const A&... pArgs) const {
        return detail::JavaCallExactMethod<R>(mState, nullptr, true, pMethod, pDescriptor, pArgs...);
    }
    /// True when the class declares or inherits a method with exactly this name and descriptor.
    bool HasMethod(std::string_view pMethod, std::string_view pDescriptor, bool pStatic,
                   std::string* pError = nullptr) const;
    /// Constructs an object with the public constructor taking these arguments.
    template <class... A>
    JavaResult<JavaObject> New(const A&... pArgs) const {
        JNIEnv* env = detail::JavaCurrentEnv();
        if (env == nullptr) return JavaResult<JavaObject>::Failure("no Java VM for a constructor");
        if (!mState) return JavaResult<JavaObject>::Failure("constructor of a null class handle");
        detail::JavaCallArgs args(env);
        (detail::JavaArgument<std::decay_t<A>>::Add(args, pArgs), ...);
        return Construct(args);
    }

private:
    JavaResult<JavaObject> Construct(detail::JavaCallArgs& pArgs) const;

    std::shared_ptr<detail::JavaClassState> mState;
};

} // namespace rk
