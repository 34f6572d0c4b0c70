/*
 * Turns Java exceptions into UTF-8 text by calling the throwable's own toString through JNI.
 * Failures on the way are cleared and answered with a fixed text.
 */
#include "platform/java/JavaException.h"

#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaString.h"

namespace rk {

std::string JavaException::Take(JNIEnv* pEnv) {
    if (pEnv == nullptr || !pEnv->ExceptionCheck()) return {};
    // The reference must be fetched before the clear, which forgets the exception, and the clear
    // must precede Describe, whose JNI calls are not allowed while one is pending.
    JavaLocalRef<jthrowable> throwable(pEnv, pEnv->ExceptionOccurred());
    pEnv->ExceptionClear();
    std::string text = Describe(pEnv, throwable.Get());
    // Callers read empty text as "nothing was thrown", so a throwable with an empty description
    // still yields words.
    return text.empty() ? std::string("Java exception") : text;
}

std::string JavaException::Describe(JNIEnv* pEnv, jthrowable pThrowable) {
    if (pThrowable == nullptr) return {};
    JavaLocalRef<jclass> objectClass(pEnv, pEnv->FindClass("java/lang/Object"));
    if (!objectClass) {
        pEnv->ExceptionClear();
        return "Java exception";
    }
    jmethodID toString = pEnv->GetMethodID(objectClass.Get(), "toString", "()Ljava/lang/String;");
    if (toString == nullptr) {
        pEnv->ExceptionClear();
        return "Java exception";
    }
    JavaLocalRef<jstring> text(pEnv, static_cast<jstring>(pEnv->CallObjectMethod(pThrowable, toString)));
    if (pEnv->ExceptionCheck()) {
        // toString itself threw; the original exception is still worth a line.
        pEnv->ExceptionClear();
        return "Java exception (its description failed)";
    }
    if (!text) return "Java exception";
    // The length counts UTF-16 units, so a character outside the basic plane takes two.
    const jsize length = pEnv->GetStringLength(text.Get());
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) pEnv->GetStringRegion(text.Get(), 0, length, reinterpret_cast<jchar*>(units.data()));
    if (pEnv->ExceptionCheck()) {
        pEnv->ExceptionClear();
        return "Java exception";
    }
    return JavaString::Utf16ToUtf8(units);
}

} // namespace rk
