#pragma once

#include <jni.h>

#include <utility>

namespace rk {

/// Owns one JNI local reference and deletes it when leaving scope, so that long-lived native threads (which
/// never return to Java to free their locals) do not fill the local reference table.
template <class T = jobject>
class JavaLocalRef {
public:
    JavaLocalRef() = default;
    /// Takes ownership of a local reference (null is fine).
    JavaLocalRef(JNIEnv* pEnv, T pRef) : mEnv(pEnv), mRef(pRef) {}
    ~JavaLocalRef() { Reset(); }
    JavaLocalRef(const JavaLocalRef&) = delete;
    JavaLocalRef& operator=(const JavaLocalRef&) = delete;
    JavaLocalRef(JavaLocalRef&& pOther) noexcept
        : mEnv(pOther.mEnv), mRef(std::exchange(pOther.mRef, nullptr)) {}
    JavaLocalRef& operator=(JavaLocalRef&& pOther) noexcept {
        if (this != &pOther) {
            Reset();
            mEnv = pOther.mEnv;
            mRef = std::exchange(pOther.mRef, nullptr);
        }
        return *this;
    }

    /// The reference (still owned).
    T Get() const { return mRef; }
    explicit operator bool() const { return mRef != nullptr; }
    /// Gives the reference up without deleting it.
    T Release() { return std::exchange(mRef, nullptr); }
    /// Deletes the reference now.
    void Reset() {
        if (mRef != nullptr && mEnv != nullptr) mEnv->DeleteLocalRef(mRef);
        mRef = nullptr;
    }

private:
    JNIEnv* mEnv = nullptr;
    T mRef = nullptr;
};

} // namespace rk
