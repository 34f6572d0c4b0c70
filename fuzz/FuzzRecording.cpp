// Recordings arrive with bug reports: any file may be handed to --replay. Its text is read; what it holds
// is fed to the UI and its SDK part played by a tape for a frame, as a replay would.
#include "FuzzSupport.h"

#include "app/InputFeed.h"
#include "app/Recording.h"
#include "app/SdkTape.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/device/Device.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    rk::fuzz::SharedEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    Recording recording;
    std::string error;
    if (!ParseRecording(rk::fuzz::Text(pData, pSize), "fuzz.rec", recording, error) ||
        recording.Version != Recording::VERSION)
        return 0;
    InputFeed feed;
    for (const RecordedInput& input : recording.Input)
        feed.Apply(input);
    SdkTape tape(recording);
    tape.BeforeFrame();
    rk::fuzz::SharedEngine().StepFrame();
    tape.isRewardAdReady();
    tape.GetConfigInt("Key", 1);
    tape.GetConfigString("Key", "x");
    tape.LevelStart("1");
    tape.Diverged();
    rk::MainThreadQueue::Instance().Clear();
    rk::Device::SetScreenSize({1080, 1920});
    return 0;
}
