/*
 * Lets Java call C++ handlers through proxy objects, and converts values between boxed Java
 * objects and C++ types. CreateJavaObject registers the C++ object under a new handle and passes
 * that handle to Java. A Java call comes back through Dispatch, which finds the object by handle;
 * Invoke then picks the handler by method name and argument count. Release drops the registration,
 * and with it the registry's hold on the C++ object. The registry has one lock and each proxy has
 * another for its bindings; neither is held while a handler runs.
 */
#include "platform/java/JavaProxy.h"

#include "platform/core/Log.h"
#include "platform/java/JavaCache.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaHelper.h"
#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaString.h"
#include "platform/java/JavaVm.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

namespace rk {

namespace {

// Java proxies reach their C++ objects through handles, never raw pointers, so a late or stray call can
// only miss, not touch freed memory. Kept for the life of the process: Java threads may still call in while
// statics are destroyed.
struct ProxyRegistry {
    std::mutex Mutex;
    // These are owning pointers: an entry keeps its C++ object alive until Release erases it or
    // creation fails.
    std::unordered_map<jlong, std::shared_ptr<JavaProxy>> Live;
    // Counts up from 1 and handles are not reused, so a stale handle cannot reach a newer proxy.
    jlong Next = 1;
};

ProxyRegistry& Registry() {
    static auto* sRegistry = new ProxyRegistry();
    return *sRegistry;
}

std::string Dotted(std::string_view pName) {
    std::string out(pName);
    std::replace(out.begin(), out.end(), '/', '.');
    return out;
}

const JavaCache* CacheOrError(JNIEnv* pEnv, std::string& pError) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    if (cache == nullptr) pError = "Java core classes unavailable";
    return cache;
}

bool Mismatch(JNIEnv* pEnv, const JavaCache* pCache, jobject pValue, const char* pWanted,
              std::string& pError) {
    pError = std::string("expected ") + pWanted + ", got " + pCache->ClassNameOf(pEnv, pValue);
    return false;
}

bool IsInteger(JNIEnv* pEnv, const JavaCache* pCache, jobject pValue) {
    // Integer, Short, Byte and Long pass. Float and Double are Numbers too, but reading them as
    // integers would silently cut off the fraction, so 2.5 is refused rather than read as 2.
    return pEnv->IsInstanceOf(pValue, pCache->NumberClass) &&
           !pEnv->IsInstanceOf(pValue, pCache->FloatClass) &&
           !pEnv->IsInstanceOf(pValue, pCache->DoubleClass);
}

// Calls the class's static valueOf with one argument. A Java exception is cleared here, and the
// caller sees only null.
jobject Boxed(JNIEnv* pEnv, jclass pClass, jmethodID pValueOf, jvalue pValue) {
    jobject boxed = pEnv->CallStaticObjectMethodA(pClass, pValueOf, &pValue);
    if (!JavaException::Take(pEnv).empty() && boxed != nullptr) {
        pEnv->DeleteLocalRef(boxed);
        return nullptr;
    }
    return boxed;
}

} // namespace

namespace detail {

bool JavaUnbox(JNIEnv* pEnv, jobject pValue, bool& pOut, std::string& pError) {
    const JavaCache* cache = CacheOrError(pEnv, pError);
    if (cache == nullptr) return false;
    // Null is refused as well: a primitive has no value that could stand for it.
    if (pValue == nullptr || !pEnv->IsInstanceOf(pValue, cache->BooleanClass))
        return Mismatch(pEnv, cache, pValue, "boolean", pError);
    pOut = pEnv->CallBooleanMethod(pValue, cache->BooleanValue) != JNI_FALSE;
    pError = JavaException::Take(pEnv);
    return pError.empty();
}

bool JavaUnbox(JNIEnv* pEnv, jobject pValue, int& pOut, std::string& pError) {
    const JavaCache* cache = CacheOrError(pEnv, pError);
    if (cache == nullptr) return false;
    // A Long is refused even when its value is small, because intValue keeps only the low 32 bits:
    // 4294967297 would arrive as 1.
    if (pValue == nullptr || !IsInteger(pEnv, cache, pValue) || pEnv->IsInstanceOf(pValue, cache->LongClass))
        return Mismatch(pEnv, cache, pValue, "int", pError);
    pOut = pEnv->CallIntMethod(pValue, cache->NumberIntValue);
    pError = JavaException::Take(pEnv);
    return pError.empty();
}

bool JavaUnbox(JNIEnv* pEnv, jobject pValue, std::int64_t& pOut, std::string& pError) {
    const JavaCache* cache = CacheOrError(pEnv, pError);
    if (cache == nullptr) return false;
    // Narrower integers are welcome here, since widening an Integer to 64 bits loses nothing.
    if (pValue == nullptr || !IsInteger(pEnv, cache, pValue))
        return Mismatch(pEnv, cache, pValue, "long", pError);
    pOut = pEnv->CallLongMethod(pValue, cache->NumberLongValue);
    pError = JavaException::Take(pEnv);
    return pError.empty();
}

bool JavaUnbox(JNIEnv* pEnv, jobject pValue, float& pOut, std::string& pError) {
    const JavaCache* cache = CacheOrError(pEnv, pError);
    if (cache == nullptr) return false;
    // Any Number will do, so an Integer 3 reads as 3.0. A Double is narrowed to float precision
    // without an error.
    if (pValue == nullptr || !pEnv->IsInstanceOf(pValue, cache->NumberClass))
        return Mismatch(pEnv, cache, pValue, "float", pError);
    pOut = pEnv->CallFloatMethod(pValue, cache->NumberFloatValue);
    pError = JavaException::Take(pEnv);
    return pError.empty();
}

bool JavaUnbox(JNIEnv* pEnv, jobject pValue, double& pOut, std::string& pError) {
    const JavaCache* cache = CacheOrError(pEnv, pError);
    if (cache == nullptr) return false;
    if (pValue == nullptr || !pEnv->IsInstanceOf(pValue, cache->NumberClass))
        return Mismatch(pEnv, cache, pValue, "double", pError);
    pOut = pEnv->CallDoubleMethod(pValue, cache->NumberDoubleValue);
    pError = JavaException::Take(pEnv);
    return pError.empty();
}

bool JavaUnbox(JNIEnv* pEnv, jobject pValue, std::string& pOut, std::string& pError) {
    const JavaCache* cache = CacheOrError(pEnv, pError);
    if (cache == nullptr) return false;
    if (pValue == nullptr) {
        pOut.clear(); // a null String reads as no text
        return true;
    }
    if (!pEnv->IsInstanceOf(pValue, cache->StringClass))
        return Mismatch(pEnv, cache, pValue, "String", pError);
    pOut = JavaString::FromJava(pEnv, static_cast<jstring>(pValue));
    return true;
}

bool JavaUnbox(JNIEnv*, jobject pValue, JavaObject& pOut, std::string&) {
    // The handle takes its own global reference, so it stays usable after JavaUnboxElement deletes
    // the local one. Its declared type is java.lang.Object; a handler needing another type in a
    // signature must use As.
    pOut = JavaObject::FromRef(pValue);
    return true;
}

jobject JavaBox(JNIEnv* pEnv, bool pValue) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    jvalue v{};
    // jvalue is a union, so the member written must match the parameter of the valueOf being
    // called: z for boolean, i for int, j for long, f for float, d for double.
    v.z = pValue ? JNI_TRUE : JNI_FALSE;
    return cache ? Boxed(pEnv, cache->BooleanClass, cache->BooleanValueOf, v) : nullptr;
}

jobject JavaBox(JNIEnv* pEnv, int pValue) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    jvalue v{};
    v.i = pValue;
    return cache ? Boxed(pEnv, cache->IntegerClass, cache->IntegerValueOf, v) : nullptr;
}

jobject JavaBox(JNIEnv* pEnv, std::int64_t pValue) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    jvalue v{};
    v.j = pValue;
    return cache ? Boxed(pEnv, cache->LongClass, cache->LongValueOf, v) : nullptr;
}

jobject JavaBox(JNIEnv* pEnv, float pValue) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    jvalue v{};
    v.f = pValue;
    return cache ? Boxed(pEnv, cache->FloatClass, cache->FloatValueOf, v) : nullptr;
}

jobject JavaBox(JNIEnv* pEnv, double pValue) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    jvalue v{};
    v.d = pValue;
    return cache ? Boxed(pEnv, cache->DoubleClass, cache->DoubleValueOf, v) : nullptr;
}

jobject JavaBox(JNIEnv* pEnv, const std::string& pValue) {
    return JavaString::ToJava(pEnv, pValue);
}

jobject JavaBox(JNIEnv* pEnv, const JavaObject& pValue) {
    // The result goes back to Java as a local reference, and Invoke may delete it as one. The
    // handle's global reference must therefore not be passed on itself.
    return pValue.IsNull() ? nullptr : pEnv->NewLocalRef(pValue.Get());
}

} // namespace detail

JavaProxy::JavaProxy(std::string_view pInterface) : mInterface(Dotted(pInterface)) {}

JavaProxy::~JavaProxy() = default;

JavaResult<JavaObject> JavaProxy::CreateJavaObject() {
    const std::string what = "proxy for " + mInterface + ": ";
    JNIEnv* env = JavaVm::Env();
    if (env == nullptr) return JavaResult<JavaObject>::Failure(what + "no Java VM");
    // Fails when no std::shared_ptr owns the object, such as one on the stack. The registry could
    // not keep such an object alive.
    std::shared_ptr<JavaProxy> self = weak_from_this().lock();
    if (!self)
        return JavaResult<JavaObject>::Failure(what + "the C++ object is not owned by a std::shared_ptr");
    std::string error;
    const JavaHelper* helper = JavaHelper::Get(env, &error);
    if (helper == nullptr) return JavaResult<JavaObject>::Failure(what + error);
    auto iface = JavaClass::Find(mInterface);
    if (!iface) return JavaResult<JavaObject>::Failure(what + iface.Error());

    jlong handle = 0;
    {
        // Registered before Java learns the handle, so a call arriving as soon as the Java proxy
        // exists already finds its target. Each creation gets its own entry, so one C++ object can
        // stand behind several Java proxies.
        std::lock_guard lock(Registry().Mutex);
        handle = Registry().Next++;
        Registry().Live.emplace(handle, self);
    }
    JavaLocalRef<jobject> created(env,
                                  env->CallStaticObjectMethod(helper->NativeProxyClass, helper->CreateProxy,
                                                              handle, iface.Value().Get()));
    error = JavaException::Take(env);
    if (!error.empty() || !created) {
        std::lock_guard lock(Registry().Mutex);
        // Java will not release a proxy it never got, so the entry must go here or the C++ object
        // would stay alive for good. Erasing under the lock cannot destroy the object, because
        // self still holds it.
        Registry().Live.erase(handle);
        return JavaResult<JavaObject>::Failure(what + (error.empty() ? std::string("no object") : error));
    }
    // FromRef makes a global reference of its own; the local one goes when created leaves scope.
    return JavaResult<JavaObject>::Success(JavaObject::FromRef(created.Get(), mInterface));
}

void JavaProxy::Bind(std::string_view pMethod, std::vector<std::string> pArgs, std::string_view pResult,
                     Handler pHandler) {
    std::lock_guard lock(mMutex);
    auto handler = std::make_shared<Handler>(std::move(pHandler));
    const size_t arity = pArgs.size();
    for (auto& binding : mBindings) {
        // Name and argument count form the key, so binding it again replaces the handler. Java
        // overloads with equal counts, such as f(int) and f(String), share one binding. A call
        // already running the old handler keeps it alive through its own shared pointer.
        if (binding.Name == pMethod && binding.Arity == arity) {
            binding.Call = std::move(handler);
            binding.Args = std::move(pArgs);
            binding.Result = std::string(pResult);
            return;
        }
    }
    mBindings.push_back(
        Binding{std::string(pMethod), arity, std::move(handler), std::move(pArgs), std::string(pResult)});
}

// Stricter than the lookup in Invoke: argument and result types are compared here, while Invoke
// looks only at name and count and leaves types to the unboxing.
bool JavaProxy::Handles(std::string_view pMethod, std::string_view pDescriptor) const {
    std::lock_guard lock(mMutex);
    for (const auto& binding : mBindings) {
        if (binding.Name == pMethod &&
            detail::JavaDescriptorMismatch(binding.Args, binding.Result, pDescriptor).empty())
            return true;
    }
    return false;
}

size_t JavaProxy::BoundCount() const {
    std::lock_guard lock(mMutex);
    return mBindings.size();
}

jobject JavaProxy::Dispatch(JNIEnv* pEnv, jlong pHandle, jstring pMethod, jobjectArray pArgs) {
    std::shared_ptr<JavaProxy> proxy;
    {
        std::lock_guard lock(Registry().Mutex);
        auto found = Registry().Live.find(pHandle);
        // The copy keeps the C++ object alive for this whole call, even if Release runs on another
        // thread meanwhile. The lock ends before the handler starts, so a handler may itself
        // create proxies.
        if (found != Registry().Live.end()) proxy = found->second;
    }
    const std::string method = JavaString::FromJava(pEnv, pMethod);
    if (!proxy) {
        Log::Errorf("Java proxy: call of {} on a released native object", method);
        return nullptr;
    }
    // Nothing may unwind into the JVM.
    try {
        return proxy->Invoke(pEnv, method, pArgs);
    } catch (const std::exception& e) {
        Log::Errorf("Java proxy {}: {} threw: {}", proxy->mInterface, method, e.what());
    } catch (...) {
        Log::Errorf("Java proxy {}: {} threw an unknown exception", proxy->mInterface, method);
    }
    // A handler that threw may have left a Java exception pending; clearing it lets Java see a
    // plain null result.
    JavaException::Take(pEnv);
    return nullptr;
}

void JavaProxy::Release(jlong pHandle) {
    std::shared_ptr<JavaProxy> last;
    {
        std::lock_guard lock(Registry().Mutex);
        auto found = Registry().Live.find(pHandle);
        // An unknown handle is ignored, so a repeated release does nothing.
        if (found == Registry().Live.end()) return;
        // Moved out first, so that erasing the entry does not run the destructor under the lock. A
        // destructor that used the registry would otherwise deadlock, as the mutex is not
        // recursive.
        last = std::move(found->second);
        Registry().Live.erase(found);
    }
    // The C++ object may die here, outside the registry's lock.
}

// Counts Java proxies, not C++ objects: two CreateJavaObject calls on one object count as 2.
size_t JavaProxy::LiveJavaObjects() {
    std::lock_guard lock(Registry().Mutex);
    return Registry().Live.size();
}

jobject JavaProxy::Invoke(JNIEnv* pEnv, const std::string& pMethod, jobjectArray pArgs) {
    // java.lang.reflect.Proxy passes a null array for a method without arguments, which counts as
    // zero.
    const size_t count = pArgs != nullptr ? static_cast<size_t>(pEnv->GetArrayLength(pArgs)) : 0;
    std::shared_ptr<Handler> handler;
    {
        std::lock_guard lock(mMutex);
        for (const auto& binding : mBindings) {
            // Bind keeps the pairs of name and count unique, so at most one binding matches.
            // Copying the pointer lets the handler run without the lock, so it may call On; it
            // also means that Java threads can run the same handler at once, and its captured
            // state needs its own protection.
            if (binding.Name == pMethod && binding.Arity == count) handler = binding.Call;
        }
    }
    if (!handler) {
        OnUnbound(pMethod, count);
        return nullptr;
    }
    std::string error;
    jobject result = (*handler)(pEnv, pArgs, error);
    if (!error.empty()) {
        Log::Errorf("Java proxy {}: call of {}: {}", mInterface, pMethod, error);
        // The result would have been handed to Java; since null is returned instead, its local
        // reference is freed here.
        if (result != nullptr) pEnv->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

void JavaProxy::OnUnbound(std::string_view pMethod, size_t pArgCount) {
    {
        std::lock_guard lock(mMutex);
        // emplace reports false for a pair already seen, which keeps a frequent callback from
        // flooding the log. The same name with 1 and with 2 arguments is logged once for each.
        if (!mReportedUnbound.emplace(std::string(pMethod), pArgCount).second) return;
    }
    Log::Warningf("Java proxy {}: no handler for {} with {} argument(s); answered with nothing", mInterface,
                  pMethod, pArgCount);
}

} // namespace rk
