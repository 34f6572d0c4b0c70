/*
 * Builds a java.util.HashMap by converting each pair to Java strings and calling put. NewLocal
 * does the work on a given JNIEnv and hands its caller a local reference; From wraps that in a
 * JavaObject.
 */
#include "platform/java/JavaHashMap.h"

#include "platform/java/JavaCache.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaString.h"
#include "platform/java/JavaVm.h"

namespace rk {

jobject JavaHashMap::NewLocal(JNIEnv* pEnv,
                              const std::vector<std::pair<std::string_view, std::string_view>>& pPairs,
                              std::string& pError) {
    const JavaCache* cache = JavaCache::Get(pEnv);
    if (cache == nullptr) {
        pError = "Java core classes unavailable";
        return nullptr;
    }
    JavaLocalRef<jobject> map(pEnv, pEnv->NewObject(cache->HashMapClass, cache->HashMapInit));
    std::string error = JavaException::Take(pEnv);
    // Key, value and put's result are scoped to one pass, so a large map does not pile up local
    // references.
    for (size_t i = 0; error.empty() && map && i < pPairs.size(); ++i) {
        JavaLocalRef<jstring> key(pEnv, JavaString::ToJava(pEnv, pPairs[i].first, &error));
        // Skipped once the key has failed, so that the key's error is the one reported.
        JavaLocalRef<jstring> value(pEnv, error.empty() ? JavaString::ToJava(pEnv, pPairs[i].second, &error)
                                                        : nullptr);
        if (!error.empty()) break;
        // put returns the value it displaced, a further local reference to release. With a
        // repeated key the later pair wins.
        JavaLocalRef<jobject> previous(
            pEnv, pEnv->CallObjectMethod(map.Get(), cache->HashMapPut, key.Get(), value.Get()));
        error = JavaException::Take(pEnv);
    }
    if (error.empty() && !map) error = "java.util.HashMap not created";
    if (!error.empty()) {
        pError = "java.util.HashMap: " + error;
        return nullptr;
    }
    // Ownership passes to the caller, who must delete the local reference.
    return map.Release();
}

JavaResult<JavaObject> JavaHashMap::From(const std::map<std::string, std::string>& pPairs) {
    JNIEnv* env = JavaVm::Env();
    if (env == nullptr) return JavaResult<JavaObject>::Failure("no Java VM for a HashMap");
    // The views point into the strings of pPairs, which outlive the call, so no text is copied
    // here.
    std::vector<std::pair<std::string_view, std::string_view>> pairs(pPairs.begin(), pPairs.end());
    std::string error;
    JavaLocalRef<jobject> map(env, NewLocal(env, pairs, error));
    if (!map) return JavaResult<JavaObject>::Failure(error);
    return JavaResult<JavaObject>::Success(JavaObject::FromRef(map.Get(), "java.util.HashMap"));
}

} // namespace rk
