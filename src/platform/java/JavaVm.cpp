/*
 * Keeps the process's Java VM in one atomic pointer, filled either by starting a VM or by taking
 * over a running one, and hands out environments per thread from it. Create builds the class path
 * and option list, and goes through Adopt when the process already has a VM. Both ways end by
 * giving JavaCache a class loader for later lookups. Env attaches a detached thread on demand, and
 * a thread-local object undoes that when the thread ends.
 */
#include "platform/java/JavaVm.h"

#include "platform/core/Log.h"
#include "platform/java/JavaCache.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaLocalRef.h"

#include <atomic>
#include <mutex>

#ifndef RK_JAVA_HELPER_JAR
#define RK_JAVA_HELPER_JAR ""
#endif

namespace rk {

namespace {

// Goes from null to a VM and is not reset, so readers need only an atomic load.
std::atomic<JavaVM*> gVm{nullptr};
// Serialises Create; Adopt relies on its compare-exchange instead, which is why Create can call it
// with the lock held.
std::mutex gCreateMutex;

// Detaches a thread that Env() attached, when the thread ends; threads that Java started (or that were
// attached by someone else) are left alone.
struct ThreadDetacher {
    bool Attached = false;
    ~ThreadDetacher() {
        JavaVM* vm = gVm.load();
        if (Attached && vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local ThreadDetacher tDetacher;

// Android's jni.h declares the first parameter as JNIEnv**, the desktop one as void**, hence the
// two calls.
jint AttachThread(JavaVM* pVm, JNIEnv** pEnv) {
    JavaVMAttachArgs args{};
    args.version = JNI_VERSION_1_6;
    args.name = const_cast<char*>("rk-native");
    args.group = nullptr;
#ifdef __ANDROID__
    return pVm->AttachCurrentThread(pEnv, &args);
#else
    return pVm->AttachCurrentThread(reinterpret_cast<void**>(pEnv), &args);
#endif
}

// The loader that sees the application's classes, for lookups from threads attached later (their own
// FindClass only sees the system classes on a phone).
void KeepClassLoader(JNIEnv* pEnv, bool pFromThreadContext) {
    jobject loader = nullptr;
    // An adopted VM is asked for the calling thread's context loader first. A VM that Create
    // started skips this, since its system loader already covers the class path given at start.
    if (pFromThreadContext) {
        JavaLocalRef<jclass> threadClass(pEnv, pEnv->FindClass("java/lang/Thread"));
        jmethodID current =
            threadClass ? pEnv->GetStaticMethodID(threadClass.Get(), "currentThread", "()Ljava/lang/Thread;")
                        : nullptr;
        jmethodID context = threadClass ? pEnv->GetMethodID(threadClass.Get(), "getContextClassLoader",
                                                            "()Ljava/lang/ClassLoader;")
                                        : nullptr;
        if (current != nullptr && context != nullptr) {
            JavaLocalRef<jobject> thread(pEnv, pEnv->CallStaticObjectMethod(threadClass.Get(), current));
            // Most JNI calls are not allowed while an exception is pending, so the result of
            // currentThread is checked before the next call.
            if (JavaException::Take(pEnv).empty() && thread)
                loader = pEnv->CallObjectMethod(thread.Get(), context);
        }
        JavaException::Take(pEnv);
    }
    // Also the fallback when the context loader could not be read or is null.
    if (loader == nullptr) {
        JavaLocalRef<jclass> loaderClass(pEnv, pEnv->FindClass("java/lang/ClassLoader"));
        jmethodID system = loaderClass ? pEnv->GetStaticMethodID(loaderClass.Get(), "getSystemClassLoader",
                                                                 "()Ljava/lang/ClassLoader;")
                                       : nullptr;
        if (system != nullptr) loader = pEnv->CallStaticObjectMethod(loaderClass.Get(), system);
        JavaException::Take(pEnv);
    }
    JavaLocalRef<jobject> owned(pEnv, loader);
    JavaCache::SetAppClassLoader(pEnv, owned.Get());
}

} // namespace

bool JavaVm::Create(const JavaVmOptions& pOptions) {
#ifdef __ANDROID__
    (void)pOptions;
    Log::Error("Java VM: on this platform the host provides the VM (JNI_OnLoad), none can be created");
    return false;
#else
    std::lock_guard lock(gCreateMutex);
    if (gVm.load() != nullptr) {
        Log::Warning("Java VM: already running; the new options are ignored");
        return true;
    }
    JavaVM* existing = nullptr;
    jsize count = 0;
    // JNI allows one VM per process, so one started by other code has to be shared; a second start
    // would fail.
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        Log::Warning("Java VM: the process already has one; using it, the options are ignored");
        return Adopt(existing);
    }

    std::vector<std::string> classPath = pOptions.ClassPath;
    const std::string helper = pOptions.HelperJar.empty() ? DefaultHelperJar() : pOptions.HelperJar;
    // An empty helper path counts as present, so nothing is added for it. The comparison is by
    // exact text: the same jar spelled another way is added again.
    bool hasHelper = helper.empty();
    for (const auto& entry : classPath)
        hasHelper = hasHelper || entry == helper;
    if (!hasHelper) classPath.push_back(helper);
    std::string joined;
    // Entries "a.jar", "" and "b.jar" with helper "h.jar" give "a.jar:b.jar:h.jar".
    for (const auto& entry : classPath) {
        if (entry.empty()) continue;
        if (!joined.empty()) joined += ':';
        joined += entry;
    }

    // -Xrs: the VM must not take over the process's signal handling (the game installs its own).
    std::vector<std::string> texts = {"-Djava.class.path=" + joined, "-Xrs"};
    for (const auto& option : pOptions.Options) {
        if (!option.empty()) texts.push_back(option);
    }
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Points into the strings of texts, so that vector must not change or go away before
        // JNI_CreateJavaVM returns; hookName has to live as long.
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    std::string hookName = "vfprintf";
    if (pOptions.DelOutput != nullptr) {
        JavaVMOption hook{};
        hook.optionString = hookName.data();
        hook.extraInfo = reinterpret_cast<void*>(pOptions.DelOutput);
        options.push_back(hook);
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || vm == nullptr) {
        Log::Errorf("Java VM: could not start it (JNI error {}); class path '{}'", rc, joined);
        return false;
    }
    gVm.store(vm);
    KeepClassLoader(env, false);
    return true;
#endif
}

bool JavaVm::Adopt(JavaVM* pVm) {
    if (pVm == nullptr) {
        Log::Error("Java VM: cannot adopt a null VM");
        return false;
    }
    JavaVM* expected = nullptr;
    // Only the first VM gets in. Adopting the same one again succeeds and keeps the class loader
    // found the first time.
    if (!gVm.compare_exchange_strong(expected, pVm)) {
        if (expected == pVm) return true;
        Log::Error("Java VM: a different VM is already in use");
        return false;
    }
    // Env reads gVm, so the pointer has to be stored before this call.
    JNIEnv* env = Env();
    if (env == nullptr) {
        Log::Error("Java VM: the adopted VM gave no environment to this thread");
        return false;
    }
    KeepClassLoader(env, true);
    return true;
}

bool JavaVm::IsAvailable() {
    return gVm.load() != nullptr;
}

JavaVM* JavaVm::Raw() {
    return gVm.load();
}

JNIEnv* JavaVm::Env() {
    JavaVM* vm = gVm.load();
    if (vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    if (AttachThread(vm, &env) != JNI_OK) return nullptr;
    tDetacher.Attached = true;
    return env;
}

std::string JavaVm::DefaultHelperJar() {
    return RK_JAVA_HELPER_JAR;
}

// For "a.jar::b.jar" the pieces are 0 to 5, the empty 6 to 6, which is skipped, and 7 to 12; start
// then becomes 13, past the length of 12, and the loop ends.
std::vector<std::string> JavaVm::SplitClassPath(const std::string& pPath) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= pPath.size()) {
        size_t end = pPath.find(':', start);
        if (end == std::string::npos) end = pPath.size();
        if (end > start) out.push_back(pPath.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace rk
