/*
 * Sets up the Java helper classes once per process and connects their native methods to JavaProxy.
 * The first Get with a JNIEnv loads the classes, looks up the method ids and registers the
 * natives; later calls return the same object. The outcome, good or bad, is kept in globals
 * guarded by one mutex.
 */
#include "platform/java/JavaHelper.h"

#include "platform/core/Log.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaProxy.h"

#include <mutex>

namespace rk {

namespace {

// Held during the whole setup, class loading included. It is not recursive, so nothing run from
// there may call JavaHelper::Get on the same thread.
std::mutex gHelperMutex;
const JavaHelper* gHelper = nullptr;
// Once set, it stops further attempts: a failed setup is final for the process, and later callers
// get the same text.
std::string gHelperError;

jobject JNICALL NativeInvoke(JNIEnv* pEnv, jclass, jlong pHandle, jstring pMethod, jobjectArray pArgs) {
    return JavaProxy::Dispatch(pEnv, pHandle, pMethod, pArgs);
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong pHandle) {
    JavaProxy::Release(pHandle);
}

} // namespace

const JavaHelper* JavaHelper::Get(JNIEnv* pEnv, std::string* pError) {
    std::lock_guard lock(gHelperMutex);
    // A null pEnv skips the setup without recording an error, so a later call with a valid one can
    // still succeed.
    if (gHelper == nullptr && gHelperError.empty() && pEnv != nullptr) {
        auto proxyClass = JavaClass::Find("com.roomkick.jni.NativeProxy");
        auto finderClass = JavaClass::Find("com.roomkick.jni.MethodFinder");
        if (!proxyClass || !finderClass) {
            gHelperError = "the helper jar is not on the Java class path (" +
                           (proxyClass ? finderClass.Error() : proxyClass.Error()) + ")";
            Log::Error("Java VM: " + gHelperError);
        } else {
            // Kept for the life of the process, like the classes it names.
            auto* helper = new JavaHelper();
            // The JavaClass handles end with this block, so the helper takes global references of
            // its own. They also keep the classes from being unloaded, which would invalidate the
            // method ids.
            helper->NativeProxyClass = static_cast<jclass>(pEnv->NewGlobalRef(proxyClass.Value().Get()));
            helper->MethodFinderClass = static_cast<jclass>(pEnv->NewGlobalRef(finderClass.Value().Get()));
            helper->CreateProxy = pEnv->GetStaticMethodID(helper->NativeProxyClass, "create",
                                                          "(JLjava/lang/Class;)Ljava/lang/Object;");
            helper->HandleOf =
                pEnv->GetStaticMethodID(helper->NativeProxyClass, "handleOf", "(Ljava/lang/Object;)J");
            helper->FindMethod =
                pEnv->GetStaticMethodID(helper->MethodFinderClass, "find",
                                        "(Ljava/lang/Class;Ljava/lang/String;[Ljava/lang/String;Ljava/lang/"
                                        "String;Z)Ljava/lang/reflect/Method;");
            std::string error = JavaException::Take(pEnv);
            const JNINativeMethod natives[] = {
                {const_cast<char*>("nativeInvoke"),
                 const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
                 reinterpret_cast<void*>(&NativeInvoke)},
                {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"),
                 reinterpret_cast<void*>(&NativeRelease)},
            };
            // The names and descriptors in the table must match the native methods declared in the
            // Java class, or registration fails.
            if (error.empty() && pEnv->RegisterNatives(helper->NativeProxyClass, natives, 2) != JNI_OK) {
                error = JavaException::Take(pEnv);
                if (error.empty()) error = "RegisterNatives failed";
            }
            if (!error.empty()) {
                gHelperError = "the helper classes do not match this build: " + error;
                Log::Error("Java VM: " + gHelperError);
                pEnv->DeleteGlobalRef(helper->NativeProxyClass);
                pEnv->DeleteGlobalRef(helper->MethodFinderClass);
                delete helper;
            } else {
                // Published only after every step succeeded, so callers never see a half-filled
                // helper.
                gHelper = helper;
            }
        }
    }
    if (gHelper == nullptr && pError != nullptr) *pError = gHelperError.empty() ? "no Java VM" : gHelperError;
    return gHelper;
}

} // namespace rk
