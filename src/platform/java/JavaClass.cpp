/*
 * Resolves Java classes by name or by reference, checks them for methods and runs their
 * constructors. A found class is wrapped in a shared state that keeps its reference and dotted
 * name, and the copies of a handle share that state. After a JNI call that can throw, the pending
 * exception is taken as text before further JNI work, and that text becomes the failure message.
 */
#include "platform/java/JavaClass.h"

#include "platform/java/JavaCache.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaString.h"
#include "platform/java/JavaVm.h"

#include <algorithm>

namespace rk {

JavaResult<JavaClass> JavaClass::Find(std::string_view pName) {
    JNIEnv* env = JavaVm::Env();
    if (env == nullptr) return JavaResult<JavaClass>::Failure("no Java VM for class " + std::string(pName));
    const JavaCache* cache = JavaCache::Get(env);
    if (cache == nullptr) return JavaResult<JavaClass>::Failure("Java core classes unavailable");
    // FindClass wants slashes and ClassLoader.loadClass wants dots, so both spellings are made
    // from either input: "a/b/C" gives slashed "a/b/C" and dotted "a.b.C".
    std::string slashed(pName);
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    std::string dotted(pName);
    std::replace(dotted.begin(), dotted.end(), '/', '.');

    JavaLocalRef<jclass> found(env, env->FindClass(slashed.c_str()));
    // A failed FindClass leaves an exception pending, which must be cleared before the loader is
    // called below.
    std::string error = JavaException::Take(env);
    if (!found) {
        // A thread attached from native code only sees the system classes; the application's loader
        // sees everything.
        if (jobject loader = JavaCache::AppClassLoader()) {
            std::string textError;
            JavaLocalRef<jstring> name(env, JavaString::ToJava(env, dotted, &textError));
            if (name) {
                found = JavaLocalRef<jclass>(
                    env, static_cast<jclass>(env->CallObjectMethod(loader, cache->LoadClass, name.Get())));
                std::string loaderError = JavaException::Take(env);
                // The loader's message replaces the one from FindClass; without one, the earlier
                // text stays.
                if (!loaderError.empty()) error = loaderError;
            }
        }
    }
    // Tests the reference, not the text: after a successful fallback, error still holds the
    // message from FindClass.
    if (!found) {
        return JavaResult<JavaClass>::Failure("Java class " + dotted + " not found" +
                                              (error.empty() ? std::string() : ": " + error));
    }
    JavaClass result;
    result.mState = std::make_shared<detail::JavaClassState>(env, found.Get(), dotted);
    return JavaResult<JavaClass>::Success(std::move(result));
}

JavaClass JavaClass::FromRef(jclass pClass) {
    JavaClass result;
    JNIEnv* env = JavaVm::Env();
    const JavaCache* cache = JavaCache::Get(env);
    if (pClass == nullptr || env == nullptr || cache == nullptr) return result;
    JavaLocalRef<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(pClass, cache->ClassGetName)));
    const std::string error = JavaException::Take(env);
    // When getName threw, the class still gets a working handle, named "?" in messages.
    result.mState = std::make_shared<detail::JavaClassState>(
        env, pClass, error.empty() ? JavaString::FromJava(env, name.Get()) : std::string("?"));
    return result;
}

std::string JavaClass::Name() const {
    return mState ? mState->Name() : std::string();
}

bool JavaClass::HasMethod(std::string_view pMethod, std::string_view pDescriptor, bool pStatic,
                          std::string* pError) const {
    JNIEnv* env = JavaVm::Env();
    std::string error;
    if (env == nullptr || !mState)
        error = "no Java VM or a null class handle";
    else
        mState->LookupExact(env, pMethod, pDescriptor, pStatic, error);
    // Written on success too, so a caller's old text is replaced by the empty one.
    if (pError != nullptr) *pError = error;
    return error.empty();
}

JavaResult<JavaObject> JavaClass::Construct(detail::JavaCallArgs& pArgs) const {
    JNIEnv* env = pArgs.Env;
    std::string error = pArgs.Error;
    std::string signature = "(";
    for (const auto& d : pArgs.Descriptors)
        signature += d == "N" ? std::string("Ljava/lang/Object;") : d;
    signature += ")V";
    jmethodID constructor = nullptr;
    if (error.empty()) {
        constructor = env->GetMethodID(mState->Get(), "<init>", signature.c_str());
        error = JavaException::Take(env);
        if (error.empty() && constructor == nullptr) error = "no such constructor";
    }
    if (error.empty()) {
        JavaLocalRef<jobject> created(env, env->NewObjectA(mState->Get(), constructor, pArgs.Values.data()));
        error = JavaException::Take(env);
        if (error.empty())
            return JavaResult<JavaObject>::Success(JavaObject::FromRef(created.Get(), mState->Name()));
    }
    return JavaResult<JavaObject>::Failure("new " + mState->Name() + pArgs.Signature() + ": " + error);
}

} // namespace rk
