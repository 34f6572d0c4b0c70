#pragma once

#include <jni.h>

namespace rk {

/// Attaches the current thread for its lifetime and detaches it again if this object attached it.
class JavaThreadAttachment {
public:
    JavaThreadAttachment();
    ~JavaThreadAttachment();
    JavaThreadAttachment(const JavaThreadAttachment&) = delete;
    JavaThreadAttachment& operator=(const JavaThreadAttachment&) = delete;

    /// The environment of this thread; null when attaching failed.
    JNIEnv* Env() const { return mEnv; }

private:
    JNIEnv* mEnv = nullptr;
    bool mAttached = false;
};

} // namespace rk
