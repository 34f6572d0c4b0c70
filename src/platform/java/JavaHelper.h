#pragma once

#include <jni.h>

#include <string>

namespace rk {

/// The helper classes from the project's jar (proxies, method search); optional until a call needs them.
class JavaHelper {
public:
    /// The helper, with its native methods registered; null when its classes are not on the class path
    /// (pError then says why).
    static const JavaHelper* Get(JNIEnv* pEnv, std::string* pError = nullptr);

    jclass NativeProxyClass = nullptr;
    jclass MethodFinderClass = nullptr;
    jmethodID CreateProxy = nullptr;
    jmethodID HandleOf = nullptr;
    jmethodID FindMethod = nullptr;
};

} // namespace rk
