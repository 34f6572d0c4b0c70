#pragma once

#include <jni.h>

#include <string>

namespace rk {

/// Classes and method ids every bridge call needs, looked up once per process (global references).
/// Internal to the Java layer.
class JavaCache {
public:
    /// The cache, filled on first use; null when the VM lacks a core class (it logs once).
    static const JavaCache* Get(JNIEnv* pEnv);

    jclass StringClass = nullptr;
    jclass ObjectClass = nullptr;
    jclass ClassClass = nullptr;
    jclass NumberClass = nullptr;
    jclass BooleanClass = nullptr;
    jclass IntegerClass = nullptr;
    jclass LongClass = nullptr;
    jclass FloatClass = nullptr;
    jclass DoubleClass = nullptr;
    jclass HashMapClass = nullptr;
    jclass ClassLoaderClass = nullptr;

    jmethodID ObjectToString = nullptr;
    jmethodID ObjectGetClass = nullptr;
    jmethodID ClassGetName = nullptr;
    jmethodID NumberIntValue = nullptr;
    jmethodID NumberLongValue = nullptr;
    jmethodID NumberFloatValue = nullptr;
    jmethodID NumberDoubleValue = nullptr;
    jmethodID BooleanValue = nullptr;
    jmethodID BooleanValueOf = nullptr;
    jmethodID IntegerValueOf = nullptr;
    jmethodID LongValueOf = nullptr;
    jmethodID FloatValueOf = nullptr;
    jmethodID DoubleValueOf = nullptr;
    jmethodID HashMapInit = nullptr;
    jmethodID HashMapPut = nullptr;
    jmethodID LoadClass = nullptr;

    /// The Java class name of an object ("java.lang.String"), or "null".
    std::string ClassNameOf(JNIEnv* pEnv, jobject pObject) const;

    /// The class loader that finds application classes from any thread (a global reference), or null.
    static jobject AppClassLoader();
    /// Records the loader (a new global reference is taken; the previous one is dropped).
    static void SetAppClassLoader(JNIEnv* pEnv, jobject pLoader);
};

} // namespace rk
