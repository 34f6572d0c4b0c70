// The phone build's entry from Java: the host VM loads the game's library and hands its VM over here.
// Desktop builds embed their own VM instead (JavaVm::Create), so this file compiles to nothing there.
#ifdef __ANDROID__
#include "platform/java/JavaVm.h"

#include <jni.h>

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* pVm, void* /*pReserved*/) {
    // Adopt runs on the loading thread, whose class loader knows the application's classes: threads
    // attached later find the SDK through it.
    return rk::JavaVm::Adopt(pVm) ? JNI_VERSION_1_6 : JNI_ERR;
}
#endif
