#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace rk {

/// Converts between the engine's UTF-8 text and Java strings. Goes through UTF-16 rather than JNI's
/// "modified UTF-8", so characters outside the basic plane and embedded NULs survive both ways; invalid
/// input bytes become U+FFFD.
class JavaString {
public:
    /// A new local Java string; null when the VM could not allocate it (the pending exception is cleared
    /// and its text stored in pError when given).
    static jstring ToJava(JNIEnv* pEnv, std::string_view pText, std::string* pError = nullptr);
    /// The text of a Java string; a null string gives the empty text.
    static std::string FromJava(JNIEnv* pEnv, jstring pText);
    /// UTF-8 to UTF-16 (exposed for tests).
    static std::u16string Utf8ToUtf16(std::string_view pText);
    /// UTF-16 to UTF-8 (exposed for tests).
    static std::string Utf16ToUtf8(std::u16string_view pText);
};

} // namespace rk
