#pragma once

#include "platform/java/JavaCall.h"
#include "platform/java/JavaResult.h"

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

namespace rk {

/// A Java object held through a global reference (released with the last copy of the handle), with
/// instance calls by method name. The JNI signature comes from the C++ types: bool → boolean, int → int,
/// int64_t → long, float, double, std::string / string_view / const char* → String, a map of texts →
/// a new java.util.HashMap, JavaObject → its declared type, std::shared_ptr<JavaProxy> → its interface.
/// Every call clears a pending Java exception and reports it as the result's error.
class JavaObject {
public:
    /// The null handle.
    JavaObject() = default;
    /// A handle taking its own global reference to the object (any kind of reference; null gives the null
    /// handle); pType is the Java type used in signatures (dotted or slashed; default java.lang.Object).
    static JavaObject FromRef(jobject pRef, std::string_view pType = {});

    /// The global reference (null for the null handle); valid while this handle lives.
    jobject Get() const { return mRef ? mRef->Ref : nullptr; }
    /// True for the null handle.
    bool IsNull() const { return Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    /// The declared Java type used in signatures, slashed ("java/util/Map").
    const std::string& DeclaredType() const { return mType; }
    /// The same object declared as another Java type (e.g. java.util.Map for a parameter of that type).
    JavaObject As(std::string_view pType) const;
    /// True when both handles name the same Java object (two null handles are the same).
    bool IsSameObject(const JavaObject& pOther) const;

    /// Calls a public instance method; R is void, bool, int, int64_t, float, double, std::string or
    /// JavaObject.
    template <class R = void, class... A>
    JavaResult<R> Call(std::string_view pMethod, const A&... pArgs) const {
        if (IsNull())
            return JavaResult<R>::Failure("call of " + std::string(pMethod) + " on a null Java object");
        std::string error;
        auto state = ClassState(error);
        if (!state) return JavaResult<R>::Failure(error);
        return detail::JavaCallMethod<R>(state, Get(), false, pMethod, pArgs...);
    }

    /// Calls the public instance method declared with exactly pDescriptor ("(Ljava/lang/String;I)V"): no
    /// search for a compatible method; arguments and R must fit the descriptor, or the call fails (a
    /// JavaObject argument counts as its DeclaredType: use As for a parameter of another type).
    template <class R = void, class... A>
    JavaResult<R> CallExact(std::string_view pMethod, std::string_view pDescriptor, const A&... pArgs) const {
        if (IsNull())
            return JavaResult<R>::Failure("call of " + std::string(pMethod) + " on a null Java object");
        std::string error;
        auto state = ClassState(error);
        if (!state) return JavaResult<R>::Failure(error);
        return detail::JavaCallExactMethod<R>(state, Get(), false, pMethod, pDescriptor, pArgs...);
    }

    /// The object's Java class name ("java.util.HashMap").
    JavaResult<std::string> ClassName() const;
    /// The object's toString().
    JavaResult<std::string> ToString() const;

private:
    struct GlobalRef {
        GlobalRef(JNIEnv* pEnv, jobject pRef);
        ~GlobalRef();
        GlobalRef(const GlobalRef&) = delete;
        GlobalRef& operator=(const GlobalRef&) = delete;
        jobject Ref = nullptr;
        std::mutex Mutex;
        std::shared_ptr<detail::JavaClassState> Class;
    };

    std::shared_ptr<detail::JavaClassState> ClassState(std::string& pError) const;

    std::shared_ptr<GlobalRef> mRef;
    std::string mType = "java/lang/Object";
};

} // namespace rk
