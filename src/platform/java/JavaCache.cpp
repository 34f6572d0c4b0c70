/*
 * Fills one process-wide table of core Java classes and method ids and gives the same table to
 * every later caller. Classes are resolved first, because the method ids are looked up on them,
 * and the table is published only when all of them were found. After a failed fill Get answers
 * null for the rest of the process. The application class loader is separate state under its own
 * mutex and can be replaced at any time.
 */
#include "platform/java/JavaCache.h"

#include "platform/core/Log.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaString.h"

#include <mutex>

namespace rk {

namespace {

// Guards gCache and gCacheFailed. Held for the whole fill, so a second thread waits for the
// finished table instead of building another.
std::mutex gCacheMutex;
const JavaCache* gCache = nullptr;
// Remembers a failed fill, so that later calls return null at once without repeating the lookups
// and the log line.
bool gCacheFailed = false;

std::mutex gLoaderMutex;
jobject gLoader = nullptr;

// FindClass gives a local reference, valid only on this thread and until the native frame ends;
// the global one outlives both and keeps the class loaded, which its method ids depend on.
bool GlobalClass(JNIEnv* pEnv, const char* pName, jclass& pOut) {
    JavaLocalRef<jclass> local(pEnv, pEnv->FindClass(pName));
    if (!local) {
        JavaException::Take(pEnv);
        return false;
    }
    pOut = static_cast<jclass>(pEnv->NewGlobalRef(local.Get()));
    return pOut != nullptr;
}

// pClass must not be null. Static and instance ids come from different JNI functions, so a wrong
// pStatic finds nothing even when name and signature match.
bool Method(JNIEnv* pEnv, jclass pClass, const char* pName, const char* pSignature, bool pStatic,
            jmethodID& pOut) {
    pOut = pStatic ? pEnv->GetStaticMethodID(pClass, pName, pSignature)
                   : pEnv->GetMethodID(pClass, pName, pSignature);
    if (pOut == nullptr) JavaException::Take(pEnv);
    return pOut != nullptr;
}

} // namespace

const JavaCache* JavaCache::Get(JNIEnv* pEnv) {
    std::lock_guard lock(gCacheMutex);
    // A null environment does not count as a failure: a later call that has one can still fill the
    // table.
    if (gCache != nullptr || gCacheFailed || pEnv == nullptr) return gCache;
    // Kept for the life of the process: native callbacks may still arrive while statics are destroyed.
    auto* cache = new JavaCache();
    bool ok = GlobalClass(pEnv, "java/lang/String", cache->StringClass) &&
              GlobalClass(pEnv, "java/lang/Object", cache->ObjectClass) &&
              GlobalClass(pEnv, "java/lang/Class", cache->ClassClass) &&
              GlobalClass(pEnv, "java/lang/Number", cache->NumberClass) &&
              GlobalClass(pEnv, "java/lang/Boolean", cache->BooleanClass) &&
              GlobalClass(pEnv, "java/lang/Integer", cache->IntegerClass) &&
              GlobalClass(pEnv, "java/lang/Long", cache->LongClass) &&
              GlobalClass(pEnv, "java/lang/Float", cache->FloatClass) &&
              GlobalClass(pEnv, "java/lang/Double", cache->DoubleClass) &&
              GlobalClass(pEnv, "java/util/HashMap", cache->HashMapClass) &&
              GlobalClass(pEnv, "java/lang/ClassLoader", cache->ClassLoaderClass);
    // Starting with ok skips these lookups when a class is missing, as its null reference must not
    // reach JNI. The ids taken on Number serve Integer, Long, Float and Double objects alike,
    // because instance calls dispatch on the object's real class.
    ok =
        ok &&
        Method(pEnv, cache->ObjectClass, "toString", "()Ljava/lang/String;", false, cache->ObjectToString) &&
        Method(pEnv, cache->ObjectClass, "getClass", "()Ljava/lang/Class;", false, cache->ObjectGetClass) &&
        Method(pEnv, cache->ClassClass, "getName", "()Ljava/lang/String;", false, cache->ClassGetName) &&
        Method(pEnv, cache->NumberClass, "intValue", "()I", false, cache->NumberIntValue) &&
        Method(pEnv, cache->NumberClass, "longValue", "()J", false, cache->NumberLongValue) &&
        Method(pEnv, cache->NumberClass, "floatValue", "()F", false, cache->NumberFloatValue) &&
        Method(pEnv, cache->NumberClass, "doubleValue", "()D", false, cache->NumberDoubleValue) &&
        Method(pEnv, cache->BooleanClass, "booleanValue", "()Z", false, cache->BooleanValue) &&
        Method(pEnv, cache->BooleanClass, "valueOf", "(Z)Ljava/lang/Boolean;", true, cache->BooleanValueOf) &&
        Method(pEnv, cache->IntegerClass, "valueOf", "(I)Ljava/lang/Integer;", true, cache->IntegerValueOf) &&
        Method(pEnv, cache->LongClass, "valueOf", "(J)Ljava/lang/Long;", true, cache->LongValueOf) &&
        Method(pEnv, cache->FloatClass, "valueOf", "(F)Ljava/lang/Float;", true, cache->FloatValueOf) &&
        Method(pEnv, cache->DoubleClass, "valueOf", "(D)Ljava/lang/Double;", true, cache->DoubleValueOf) &&
        Method(pEnv, cache->HashMapClass, "<init>", "()V", false, cache->HashMapInit) &&
        Method(pEnv, cache->HashMapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;",
               false, cache->HashMapPut) &&
        Method(pEnv, cache->ClassLoaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;", false,
               cache->LoadClass);
    if (!ok) {
        gCacheFailed = true;
        Log::Error("Java VM: a core class or method is missing; Java calls are disabled");
        return nullptr;
    }
    gCache = cache;
    return gCache;
}

// Asks the object for its class and the class for its name. An exception in either call is taken
// and answered with "?", so this can be used while building an error message.
std::string JavaCache::ClassNameOf(JNIEnv* pEnv, jobject pObject) const {
    if (pObject == nullptr) return "null";
    JavaLocalRef<jobject> type(pEnv, pEnv->CallObjectMethod(pObject, ObjectGetClass));
    if (!JavaException::Take(pEnv).empty() || !type) return "?";
    JavaLocalRef<jstring> name(pEnv, static_cast<jstring>(pEnv->CallObjectMethod(type.Get(), ClassGetName)));
    if (!JavaException::Take(pEnv).empty()) return "?";
    return JavaString::FromJava(pEnv, name.Get());
}

jobject JavaCache::AppClassLoader() {
    std::lock_guard lock(gLoaderMutex);
    return gLoader;
}

// Null clears the loader. The old reference is deleted before the new one is made, so pLoader must
// be a reference of the caller's own; it stays the caller's to release.
void JavaCache::SetAppClassLoader(JNIEnv* pEnv, jobject pLoader) {
    std::lock_guard lock(gLoaderMutex);
    if (gLoader != nullptr) pEnv->DeleteGlobalRef(gLoader);
    gLoader = pLoader != nullptr ? pEnv->NewGlobalRef(pLoader) : nullptr;
}

} // namespace rk
