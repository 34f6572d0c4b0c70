#pragma once

// Machinery behind JavaObject::Call and JavaClass::CallStatic: JNI signatures derived from the C++
// argument and result types, argument conversion with local references released on every path, method
// lookup with a per-class cache, and result conversion with the pending-exception check.

#include "platform/java/JavaResult.h"

#include <jni.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace rk {

class JavaObject;
class JavaProxy;

namespace detail {

/// A class's global reference, its name and the method ids found so far. Shared by every handle of it.
class JavaClassState {
public:
    JavaClassState(JNIEnv* pEnv, jclass pClass, std::string pName);
    ~JavaClassState();
    JavaClassState(const JavaClassState&) = delete;
    JavaClassState& operator=(const JavaClassState&) = delete;

    jclass Get() const { return mClass; }
    const std::string& Name() const { return mName; }
    /// The method id for a call with these argument descriptors and result descriptor ("L*" for any
    /// object); tries the exact signature first, then the helper's search for a compatible public method.
    jmethodID Lookup(JNIEnv* pEnv, std::string_view pName, const std::vector<std::string>& pArgs,
                     std::string_view pResult, bool pStatic, std::string& pError);
    /// The method id for exactly this JNI descriptor, with no search for a compatible method; a miss
    /// names the class, the method and the descriptor it looked for.
    jmethodID LookupExact(JNIEnv* pEnv, std::string_view pName, std::string_view pDescriptor, bool pStatic,
                          std::string& pError);

private:
    jmethodID Cached(const std::string& pKey);
    void Remember(std::string pKey, jmethodID pMethod);

    jclass mClass = nullptr;
    std::string mName;
    std::mutex mMutex;
    std::unordered_map<std::string, jmethodID> mMethods;
};

/// The arguments of one call; every local reference made for them is deleted with this object.
struct JavaCallArgs {
    explicit JavaCallArgs(JNIEnv* pEnv) : Env(pEnv) {}
    ~JavaCallArgs();
    JavaCallArgs(const JavaCallArgs&) = delete;
    JavaCallArgs& operator=(const JavaCallArgs&) = delete;

    void AddPrimitive(std::string pDescriptor, jvalue pValue);
    /// Adds an object argument; the reference is deleted afterwards when pOwned.
    void AddObject(std::string pDescriptor, jobject pObject, bool pOwned);
    void AddString(std::string_view pText);
    void AddStringMap(const std::vector<std::pair<std::string_view, std::string_view>>& pPairs);
    void AddHandle(const JavaObject& pObject);
    void AddProxy(const std::shared_ptr<JavaProxy>& pProxy);
    void Fail(std::string pError) {
        if (Error.empty()) Error = std::move(pError);
    }
    /// "(descriptors)" for messages.
    std::string Signature() const;

    JNIEnv* Env;
    std::vector<jvalue> Values;
    std::vector<std::string> Descriptors;
    std::vector<jobject> Locals;
    std::vector<std::shared_ptr<void>> Keep;
    std::string Error;
};

/// How a C++ argument type crosses into Java.
template <class T, class Enable = void>
struct JavaArgument;

template <>
struct JavaArgument<bool> {
    static void Add(JavaCallArgs& pArgs, bool pValue) {
        jvalue v{};
        v.z = pValue ? JNI_TRUE : JNI_FALSE;
        pArgs.AddPrimitive("Z", v);
    }
};
template <>
struct JavaArgument<int> {
    static void Add(JavaCallArgs& pArgs, int pValue) {
        jvalue v{};
        v.i = static_cast<jint>(pValue);
        pArgs.AddPrimitive("I", v);
    }
};
template <class T>
struct JavaArgument<T, std::enable_if_t<std::is_same_v<T, long> || std::is_same_v<T, long long>>> {
    static_assert(sizeof(T) == 8, "a Java long needs a 64-bit C++ integer");
    static void Add(JavaCallArgs& pArgs, T pValue) {
        jvalue v{};
        v.j = static_cast<jlong>(pValue);
        pArgs.AddPrimitive("J", v);
    }
};
template <>
struct JavaArgument<float> {
    static void Add(JavaCallArgs& pArgs, float pValue) {
        jvalue v{};
        v.f = pValue;
        pArgs.AddPrimitive("F", v);
    }
};
template <>
struct JavaArgument<double> {
    static void Add(JavaCallArgs& pArgs, double pValue) {
        jvalue v{};
        v.d = pValue;
        pArgs.AddPrimitive("D", v);
    }
};
template <>
struct JavaArgument<std::string> {
    static void Add(JavaCallArgs& pArgs, const std::string& pValue) { pArgs.AddString(pValue); }
};
template <>
struct JavaArgument<std::string_view> {
    static void Add(JavaCallArgs& pArgs, std::string_view pValue) { pArgs.AddString(pValue); }
};
template <>
struct JavaArgument<const char*> {
    static void Add(JavaCallArgs& pArgs, const char* pValue) {
        pArgs.AddString(pValue != nullptr ? std::string_view(pValue) : std::string_view());
    }
};
template <>
struct JavaArgument<char*> : JavaArgument<const char*> {};
template <>
struct JavaArgument<JavaObject> {
    static void Add(JavaCallArgs& pArgs, const JavaObject& pValue) { pArgs.AddHandle(pValue); }
};
/// A C++ map of texts becomes a new java.util.HashMap filled with put(key, value).
template <class M>
struct JavaArgument<M, std::enable_if_t<std::is_convertible_v<typename M::key_type, std::string_view> &&
                                        std::is_convertible_v<typename M::mapped_type, std::string_view> &&
                                        !std::is_same_v<M, std::string>>> {
    static void Add(JavaCallArgs& pArgs, const M& pValue) {
        std::vector<std::pair<std::string_view, std::string_view>> pairs;
        pairs.reserve(pValue.size());
        for (const auto& [key, value] : pValue)
            pairs.emplace_back(key, value);
        pArgs.AddStringMap(pairs);
    }
};
/// A proxy becomes a new Java object implementing its interface, declared as that interface.
template <class P>
struct JavaArgument<std::shared_ptr<P>, std::enable_if_t<std::is_base_of_v<JavaProxy, P>>> {
    static void Add(JavaCallArgs& pArgs, const std::shared_ptr<P>& pValue) { pArgs.AddProxy(pValue); }
};

/// Runs the call for a result kind ('V', 'Z', 'I', 'J', 'F', 'D' or 'L') and checks for a pending
/// exception; false with pError set when the call threw.
bool JavaInvoke(JNIEnv* pEnv, jclass pClass, jobject pTarget, jmethodID pMethod, char pKind,
                const jvalue* pArgs, jvalue& pOut, std::string& pError);
/// Converts an object result; deletes the local reference.
std::string JavaTakeString(JNIEnv* pEnv, jobject pLocal, std::string& pError);
JavaObject JavaTakeObject(JNIEnv* pEnv, jobject pLocal);

/// How a Java result comes back as a C++ type.
template <class R>
struct JavaReturn;

template <>
struct JavaReturn<void> {
    static constexpr std::string_view DESCRIPTOR = "V";
    static JavaResult<void> Make(JNIEnv*, const jvalue&, std::string&) { return JavaResult<void>::Success(); }
};
template <>
struct JavaReturn<bool> {
    static constexpr std::string_view DESCRIPTOR = "Z";
    static JavaResult<bool> Make(JNIEnv*, const jvalue& pValue, std::string&) {
        return JavaResult<bool>::Success(pValue.z != JNI_FALSE);
    }
};
template <>
struct JavaReturn<int> {
    static constexpr std::string_view DESCRIPTOR = "I";
    static JavaResult<int> Make(JNIEnv*, const jvalue& pValue, std::string&) {
        return JavaResult<int>::Success(pValue.i);
    }
};
template <>
struct JavaReturn<std::int64_t> {
    static constexpr std::string_view DESCRIPTOR = "J";
    static JavaResult<std::int64_t> Make(JNIEnv*, const jvalue& pValue, std::string&) {
        return JavaResult<std::int64_t>::Success(pValue.j);
    }
};
template <>
struct JavaReturn<float> {
    static constexpr std::string_view DESCRIPTOR = "F";
    static JavaResult<float> Make(JNIEnv*, const jvalue& pValue, std::string&) {
        return JavaResult<float>::Success(pValue.f);
    }
};
template <>
struct JavaReturn<double> {
    static constexpr std::string_view DESCRIPTOR = "D";
    static JavaResult<double> Make(JNIEnv*, const jvalue& pValue, std::string&) {
        return JavaResult<double>::Success(pValue.d);
    }
};
template <>
struct JavaReturn<std::string> {
    static constexpr std::string_view DESCRIPTOR = "Ljava/lang/String;";
    static JavaResult<std::string> Make(JNIEnv* pEnv, const jvalue& pValue, std::string& pError) {
        std::string text = JavaTakeString(pEnv, pValue.l, pError);
        if (!pError.empty()) return JavaResult<std::string>::Failure(pError);
        return JavaResult<std::string>::Success(std::move(text));
    }
};
template <>
struct JavaReturn<JavaObject> {
    static constexpr std::string_view DESCRIPTOR = "L*";
    static JavaResult<JavaObject> Make(JNIEnv* pEnv, const jvalue& pValue, std::string& pError);
};

/// The result kind character of a result descriptor.
constexpr char JavaKindOf(std::string_view pDescriptor) {
    return pDescriptor[0] == 'L' ? 'L' : pDescriptor[0];
}

/// The JNIEnv of this thread, or null.
JNIEnv* JavaCurrentEnv();

/// Checks a call's argument descriptors ("N" for a null object, "L*" for any object) and result descriptor
/// ("L*" for any object) against a method's declared JNI descriptor; empty when they fit, else what does
/// not.
std::string JavaDescriptorMismatch(const std::vector<std::string>& pArgs, std::string_view pResult,
                                   std::string_view pDescriptor);

/// One call by name: conversion, lookup, invocation, result conversion, error text with the method.
template <class R, class... A>
JavaResult<R> JavaCallMethod(const std::shared_ptr<JavaClassState>& pClass, jobject pTarget, bool pStatic,
                             std::string_view pMethod, const A&... pArgs) {
    JNIEnv* env = JavaCurrentEnv();
    if (env == nullptr) return JavaResult<R>::Failure(std::string("no Java VM for ") + std::string(pMethod));
    if (!pClass)
        return JavaResult<R>::Failure(std::string("call of ") + std::string(pMethod) + " on a null handle");
    JavaCallArgs args(env);
    (JavaArgument<std::decay_t<A>>::Add(args, pArgs), ...);
    std::string error = args.Error;
    jmethodID method = nullptr;
    if (error.empty())
        method = pClass->Lookup(env, pMethod, args.Descriptors, JavaReturn<R>::DESCRIPTOR, pStatic, error);
    jvalue out{};
    if (error.empty()) {
        JavaInvoke(env, pClass->Get(), pTarget, method, JavaKindOf(JavaReturn<R>::DESCRIPTOR),
                   args.Values.data(), out, error);
    }
    if (error.empty()) {
        JavaResult<R> result = JavaReturn<R>::Make(env, out, error);
        if (error.empty()) return result;
    }
    return JavaResult<R>::Failure(pClass->Name() + "." + std::string(pMethod) + args.Signature() + ": " +
                                  error);
}

/// One call of the method declared with exactly pDescriptor: the arguments and R must fit it, the lookup is
/// exact, and every error names the class, the method and the descriptor.
template <class R, class... A>
JavaResult<R> JavaCallExactMethod(const std::shared_ptr<JavaClassState>& pClass, jobject pTarget,
                                  bool pStatic, std::string_view pMethod, std::string_view pDescriptor,
                                  const A&... pArgs) {
    JNIEnv* env = JavaCurrentEnv();
    if (env == nullptr) return JavaResult<R>::Failure(std::string("no Java VM for ") + std::string(pMethod));
    if (!pClass)
        return JavaResult<R>::Failure(std::string("call of ") + std::string(pMethod) + " on a null handle");
    JavaCallArgs args(env);
    (JavaArgument<std::decay_t<A>>::Add(args, pArgs), ...);
    std::string error = args.Error;
    if (error.empty())
        error = JavaDescriptorMismatch(args.Descriptors, JavaReturn<R>::DESCRIPTOR, pDescriptor);
    jmethodID method = nullptr;
    if (error.empty()) {
        method = pClass->LookupExact(env, pMethod, pDescriptor, pStatic, error);
        if (method == nullptr) return JavaResult<R>::Failure(error);
    }
    jvalue out{};
    if (error.empty()) {
        JavaInvoke(env, pClass->Get(), pTarget, method, JavaKindOf(JavaReturn<R>::DESCRIPTOR),
                   args.Values.data(), out, error);
    }
    if (error.empty()) {
        JavaResult<R> result = JavaReturn<R>::Make(env, out, error);
        if (error.empty()) return result;
    }
    return JavaResult<R>::Failure(pClass->Name() + "." + std::string(pMethod) + std::string(pDescriptor) +
                                  ": " + error);
}

} // namespace detail
} // namespace rk
