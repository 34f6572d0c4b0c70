// A deliberate data race in a callback the SDK's Java thread runs, built only for the thread sanitizer:
// the tsan preset must report it through its suppressions, which silence the JVM's own internals but
// none of our frames, even with a Java thread below them on the stack.
#include "../SdkDoubleFixture.h"

using namespace Zorbel;

namespace {

class RaceCanary : public test::SdkDoubleFixture {};

int gUnguarded = 0;

void WriteFromTheSdkThread(CommonCallbackCode, const std::string&) {
    gUnguarded = 1;
}

TEST_F(RaceCanary, AnUnguardedWriteOnTheSdkThreadIsReported) {
    mNative->Init();
    ZRBSDKCallback::SetZRBCommonCallback(WriteFromTheSdkThread);
    Fire("common", "onCall|990001|ok");
    AwaitFired();
    // The join behind AwaitFired is invisible to the sanitizer, so this read races with the write.
    EXPECT_EQ(gUnguarded, 1);
}

} // namespace
