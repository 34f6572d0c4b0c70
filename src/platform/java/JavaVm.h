#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace rk {

/// How the embedded desktop VM is started.
struct JavaVmOptions {
    /// Class path entries (jars or folders); the helper jar the proxies need is added when absent.
    std::vector<std::string> ClassPath;
    /// Further VM options, e.g. "-Xcheck:jni" or "-Dkey=value".
    std::vector<std::string> Options;
    /// Path of the helper jar; empty means the one this build produced.
    std::string HelperJar;
    /// Receives everything the VM itself prints (its warnings, -Xcheck:jni reports) instead of the
    /// console; called on any thread. Null leaves the VM's output alone.
    jint(JNICALL* DelOutput)(FILE* pStream, const char* pFormat, va_list pArgs) = nullptr;
};

/// The process's Java VM: adopted from the host on a phone, embedded on desktop.
class JavaVm {
public:
    /// Starts the embedded VM (with -Xrs, so the VM leaves the process's signals alone). Only one VM can
    /// ever exist in a process: a second call, or a call after Adopt, fails and logs.
    static bool Create(const JavaVmOptions& pOptions);
    /// Takes the VM of a host that loaded this library (JNI_OnLoad); the calling thread's class loader is
    /// kept so that threads attached later can find the application's classes.
    static bool Adopt(JavaVM* pVm);
    /// True once a VM was created or adopted.
    static bool IsAvailable();
    /// The VM, or null.
    static JavaVM* Raw();
    /// The calling thread's environment, attaching the thread when needed (it is then detached when the
    /// thread exits). Null without a VM or when attaching fails.
    static JNIEnv* Env();
    /// The helper jar this build produced.
    static std::string DefaultHelperJar();
    /// Splits a ':'-separated class path (empty entries dropped).
    static std::vector<std::string> SplitClassPath(const std::string& pPath);
};

} // namespace rk
