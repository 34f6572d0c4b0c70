/*
 * Gives a thread a JNI environment for the lifetime of an object; a thread that was already
 * attached stays attached, and one attached here is detached by the destructor.
 */
#include "platform/java/JavaThreadAttachment.h"

#include "platform/java/JavaVm.h"

namespace rk {

JavaThreadAttachment::JavaThreadAttachment() {
    JavaVM* vm = JavaVm::Raw();
    if (vm == nullptr) return;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&mEnv), JNI_VERSION_1_6);
    if (rc == JNI_OK) return;
    mEnv = nullptr;
    if (rc != JNI_EDETACHED) return;
    JavaVMAttachArgs args{};
    args.version = JNI_VERSION_1_6;
    args.name = const_cast<char*>("rk-native");
    args.group = nullptr;
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&mEnv, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&mEnv), &args);
#endif
    if (attached == JNI_OK) {
        mAttached = true;
    } else {
        mEnv = nullptr;
    }
}

// Has to run on the thread that built the object, because the VM detaches whichever thread makes
// the call.
JavaThreadAttachment::~JavaThreadAttachment() {
    JavaVM* vm = JavaVm::Raw();
    if (mAttached && vm != nullptr) vm->DetachCurrentThread();
}

} // namespace rk
