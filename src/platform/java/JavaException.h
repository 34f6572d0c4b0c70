#pragma once

#include <jni.h>

#include <string>

namespace rk {

/// Turns a pending Java exception into text, so that no JNI call ever leaves one pending behind it.
class JavaException {
public:
    /// When an exception is pending: clears it and returns its text ("java.lang.X: message"); otherwise
    /// returns the empty text.
    static std::string Take(JNIEnv* pEnv);
    /// The text of a throwable (its toString), without touching any pending exception.
    static std::string Describe(JNIEnv* pEnv, jthrowable pThrowable);
};

} // namespace rk
