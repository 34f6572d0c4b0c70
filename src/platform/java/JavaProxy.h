#pragma once

#include "platform/java/JavaObject.h"
#include "platform/java/JavaResult.h"

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace rk {

namespace detail {

/// Reads one boxed Java argument as a C++ value; false with pError set when the Java value does not fit.
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, bool& pOut, std::string& pError);
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, int& pOut, std::string& pError);
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, std::int64_t& pOut, std::string& pError);
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, float& pOut, std::string& pError);
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, double& pOut, std::string& pError);
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, std::string& pOut, std::string& pError);
bool JavaUnbox(JNIEnv* pEnv, jobject pValue, JavaObject& pOut, std::string& pError);

/// Boxes a C++ result for Java (a new local reference; null when boxing failed).
jobject JavaBox(JNIEnv* pEnv, bool pValue);
jobject JavaBox(JNIEnv* pEnv, int pValue);
jobject JavaBox(JNIEnv* pEnv, std::int64_t pValue);
jobject JavaBox(JNIEnv* pEnv, float pValue);
jobject JavaBox(JNIEnv* pEnv, double pValue);
jobject JavaBox(JNIEnv* pEnv, const std::string& pValue);
jobject JavaBox(JNIEnv* pEnv, const JavaObject& pValue);

/// Reads element pIndex of the argument array (the local reference is deleted).
template <class T>
bool JavaUnboxElement(JNIEnv* pEnv, jobjectArray pArgs, jsize pIndex, T& pOut, std::string& pError);

template <class F>
struct JavaHandlerTraits : JavaHandlerTraits<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct JavaHandlerTraits<R (C::*)(A...) const> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct JavaHandlerTraits<R (C::*)(A...)> : JavaHandlerTraits<R (C::*)(A...) const> {};
template <class R, class... A>
struct JavaHandlerTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};

} // namespace detail

/// A C++ object implementing a Java interface: the Java side is a java.lang.reflect.Proxy whose handler
/// (com.roomkick.jni.NativeProxy, from the helper jar) forwards each call to the handler bound here for the
/// method's name and argument count, on whichever Java thread made the call. toString, hashCode and equals
/// are answered on the Java side (identity semantics). The Java proxy keeps this object alive for as long
/// as Java can reach it, so an SDK may keep a callback without the C++ side holding it.
/// Always create proxies with std::make_shared, and bind handlers (On) before the first Java object.
class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
public:
    /// pInterface is the interface's full name ("a.b.IListener" or "a/b/IListener").
    explicit JavaProxy(std::string_view pInterface);
    virtual ~JavaProxy();
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    /// The dotted interface name.
    const std::string& InterfaceName() const { return mInterface; }
    /// A new Java object implementing the interface, declared as the interface.
    JavaResult<JavaObject> CreateJavaObject();

    /// Binds the handler for Java calls of pMethod with as many arguments as the handler takes. Arguments:
    /// bool, int, int64_t, float, double, std::string (null → empty), JavaObject; the handler may return
    /// void or one of those types. A Java argument of another type makes the call log an error and answer
    /// null (zero for a primitive result).
    template <class F>
    void On(std::string_view pMethod, F pHandler) {
        using Traits = detail::JavaHandlerTraits<std::decay_t<F>>;
        using Args = typename Traits::Args;
        using Result = typename Traits::Result;
        Bind(pMethod, ArgDescriptors<Args>(std::make_index_sequence<std::tuple_size_v<Args>>{}),
             detail::JavaReturn<Result>::DESCRIPTOR,
             [handler = std::move(pHandler)](JNIEnv* pEnv, jobjectArray pArgs,
                                             std::string& pError) mutable -> jobject {
                 Args values{};
                 if (!UnboxAll(pEnv, pArgs, values, pError,
                               std::make_index_sequence<std::tuple_size_v<Args>>{})) {
                     return nullptr;
                 }
                 if constexpr (std::is_void_v<Result>) {
                     std::apply(handler, values);
                     return nullptr;
                 } else {
                     return detail::JavaBox(pEnv, std::apply(handler, values));
                 }
             });
    }

    /// True when a bound handler fits the Java method declared with this JNI descriptor: same name, and
    /// argument and result types that convert exactly (a JavaObject stands for any object type).
    bool Handles(std::string_view pMethod, std::string_view pDescriptor) const;
    /// How many handlers are bound.
    size_t BoundCount() const;

    /// Entry point of the Java handler's native method (internal).
    static jobject Dispatch(JNIEnv* pEnv, jlong pHandle, jstring pMethod, jobjectArray pArgs);
    /// The Java handler's release (internal): its proxy became unreachable.
    static void Release(jlong pHandle);
    /// How many Java proxies are currently registered (diagnostics).
    static size_t LiveJavaObjects();

protected:
    /// A call for which no handler is bound; logs once per method name and argument count.
    virtual void OnUnbound(std::string_view pMethod, size_t pArgCount);

private:
    using Handler = std::function<jobject(JNIEnv*, jobjectArray, std::string&)>;
    struct Binding {
        std::string Name;
        size_t Arity;
        std::shared_ptr<Handler> Call;
        std::vector<std::string> Args;
        std::string Result;
    };

    template <class Tuple, size_t... I>
    static std::vector<std::string> ArgDescriptors(std::index_sequence<I...>) {
        return {std::string(detail::JavaReturn<std::tuple_element_t<I, Tuple>>::DESCRIPTOR)...};
    }

    template <class Tuple, size_t... I>
    static bool UnboxAll([[maybe_unused]] JNIEnv* pEnv, [[maybe_unused]] jobjectArray pArgs,
                         [[maybe_unused]] Tuple& pValues, [[maybe_unused]] std::string& pError,
                         std::index_sequence<I...>) {
        return (detail::JavaUnboxElement(pEnv, pArgs, static_cast<jsize>(I), std::get<I>(pValues), pError) &&
                ...);
    }

    void Bind(std::string_view pMethod, std::vector<std::string> pArgs, std::string_view pResult,
              Handler pHandler);
    jobject Invoke(JNIEnv* pEnv, const std::string& pMethod, jobjectArray pArgs);

    std::string mInterface;
    mutable std::mutex mMutex;
    std::vector<Binding> mBindings;
    std::set<std::pair<std::string, size_t>> mReportedUnbound;
};

template <class T>
bool detail::JavaUnboxElement(JNIEnv* pEnv, jobjectArray pArgs, jsize pIndex, T& pOut, std::string& pError) {
    jobject element = pEnv->GetObjectArrayElement(pArgs, pIndex);
    if (pEnv->ExceptionCheck()) {
        pEnv->ExceptionClear();
        pError = "argument " + std::to_string(pIndex + 1) + " is missing";
        return false;
    }
    const bool ok = JavaUnbox(pEnv, element, pOut, pError);
    if (element != nullptr) pEnv->DeleteLocalRef(element);
    if (!ok) pError = "argument " + std::to_string(pIndex + 1) + ": " + pError;
    return ok;
}

} // namespace rk
