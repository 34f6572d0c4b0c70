#include "app/SdkTape.h"
#include "app/Recording.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "sdkbridge/ZRBNativeInterfaceDefault.h"
#include "sdkbridge/ZRBSDKCallback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// A live SDK whose reward ad becomes ready on the third question and whose channel is fixed.
class FakeLive : public Zorbel::ZRBNativeInterfaceDefault {
public:
    bool isRewardAdReady() override { return ++mAsked >= 3; }
    std::string GetChannel() override { return "GooglePlay"; }
    void showRewardAd(const std::string&, int) override { ++Shown; }
    int Shown = 0;

private:
    int mAsked = 0;
};

class SdkTapeTest : public ::testing::Test {
protected:
    SdkTapeTest() {
        Zorbel::ZRBSDKCallback::ClearAll();
        rk::MainThreadQueue::Instance().Clear();
        mEngine = std::make_unique<rk::Engine>();
    }
    ~SdkTapeTest() override {
        mEngine.reset();
        Zorbel::ZRBSDKCallback::ClearAll();
        rk::MainThreadQueue::Instance().Clear();
        std::filesystem::remove(mPath);
    }

    // The recording of a short run with an SDK: its init answer in frame 2, a reward granted in frame 5.
    Recording Recorded() {
        Recording recording;
        recording.Version = Recording::VERSION;
        recording.Sdk = true;
        recording.Complete = true;
        recording.Frames = 8;
        recording.SdkCalls = {{1, "Init"}, {4, "showRewardAd failure_reborn -1"}};
        recording.SdkQueries = {{1, "isRewardAdReady", 0, "0"}, {3, "isRewardAdReady", 2, "1"}};
        recording.SdkAnswers = {{2, static_cast<int>(Zorbel::ZRBAnswer::InitDone), false},
                                {5, static_cast<int>(Zorbel::ZRBAnswer::Reward), true}};
        return recording;
    }

    std::unique_ptr<rk::Engine> mEngine;
    std::string mPath = (std::filesystem::temp_directory_path() / "roomkick-sdktape-test.rec").string();
};

// Recording: the game's calls reach the live SDK and are written with their frames; a query is written
// only when its answer changes; every answer delivered on the main thread is written at its frame.
TEST_F(SdkTapeTest, RecordsCallsChangedAnswersAndDeliveriesAtTheirFrames) {
    auto live = std::make_unique<FakeLive>();
    FakeLive* fake = live.get();
    {
        RecordingWriter writer;
        Recording header;
        ASSERT_TRUE(writer.Open(mPath, header));
        SdkTape tape(std::move(live), writer);
        bool granted = false;
        Zorbel::ZRBSDKCallback::mRewardCallback.Set([&granted](bool pGranted) { granted = pGranted; });
        mEngine->StepFrame(); // frame 1
        for (int i = 0; i < 4; ++i)
            tape.isRewardAdReady();
        tape.showRewardAd("failure_reborn", -1);
        EXPECT_EQ(fake->Shown, 1) << "the live SDK is called";
        // The SDK's thread answers; the game hears it at the start of the next frame.
        Zorbel::ZRBSDKCallback::PostAnswer(Zorbel::ZRBAnswer::Reward, true);
        mEngine->StepFrame(); // frame 2
        EXPECT_TRUE(granted);
        writer.End();
    }
    Recording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(mPath, read, error)) << error;
    ASSERT_EQ(read.SdkQueries.size(), 2u) << "no, no, yes, yes: two changes";
    EXPECT_EQ(read.SdkQueries[0].Index, 0);
    EXPECT_EQ(read.SdkQueries[0].Result, "0");
    EXPECT_EQ(read.SdkQueries[1].Index, 2);
    EXPECT_EQ(read.SdkQueries[1].Result, "1");
    ASSERT_EQ(read.SdkCalls.size(), 1u);
    EXPECT_EQ(read.SdkCalls[0].Text, "showRewardAd failure_reborn -1");
    EXPECT_EQ(read.SdkCalls[0].Frame, 1);
    ASSERT_EQ(read.SdkAnswers.size(), 1u);
    EXPECT_EQ(read.SdkAnswers[0].Frame, 2);
    EXPECT_EQ(read.SdkAnswers[0].Answer, static_cast<int>(Zorbel::ZRBAnswer::Reward));
    EXPECT_TRUE(read.SdkAnswers[0].Flag);
}

// Replaying, the tape is the SDK: recorded answers reach the game in the frames they reached it when
// recorded, queries answer as recorded call by call, and a game that calls as recorded stays on the path.
TEST_F(SdkTapeTest, ReplaysAnswersAtTheirFramesAndQueriesCallByCall) {
    const Recording recording = Recorded();
    SdkTape tape(recording);
    EXPECT_TRUE(tape.HasNativeSDK());
    int64_t initFrame = -1, rewardFrame = -1;
    bool granted = false;
    std::vector<bool> ready;
    for (int frame = 1; frame <= 8; ++frame) {
        tape.BeforeFrame();
        mEngine->StepFrame();
        ASSERT_EQ(rk::Time::frameCount(), frame);
        if (frame == 1) {
            tape.Init([&] { initFrame = rk::Time::frameCount(); });
            ready.push_back(tape.isRewardAdReady());
        }
        if (frame == 3) {
            ready.push_back(tape.isRewardAdReady());
            ready.push_back(tape.isRewardAdReady());
            ready.push_back(tape.isRewardAdReady());
        }
        if (frame == 4) {
            Zorbel::ZRBSDKCallback::mRewardCallback.Set([&](bool pGranted) {
                granted = pGranted;
                rewardFrame = rk::Time::frameCount();
            });
            tape.showRewardAd("failure_reborn", -1);
        }
    }
    EXPECT_EQ(initFrame, 2);
    EXPECT_EQ(rewardFrame, 5);
    EXPECT_TRUE(granted);
    EXPECT_EQ(ready, (std::vector<bool>{false, false, true, true}));
    EXPECT_FALSE(tape.Diverged()) << tape.Divergence();
}

// Every way the game can leave the recording's path is told, with the frame it happened in.
TEST_F(SdkTapeTest, TellsWhereTheGameLeftTheRecordedCalls) {
    struct Case {
        const char* Name;
        int Frame;
        // The reward ad's position asked for; null: no call; "?": a query instead.
        const char* Position;
        const char* Told;
    };
    const Case cases[] = {
        {"another call", 4, "get_new_shoes", "the recording has 'showRewardAd failure_reborn -1'"},
        {"the call a frame late", 5, "failure_reborn", "at frame 4"},
        {"the call never made", 0, nullptr, "the game made no call 'showRewardAd failure_reborn -1'"},
        {"a query never recorded", 4, "?", "the game asked 'isVideoAdReady', which the recording never did"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        mEngine.reset();
        mEngine = std::make_unique<rk::Engine>();
        const Recording recording = Recorded();
        SdkTape tape(recording);
        for (int frame = 1; frame <= 8; ++frame) {
            tape.BeforeFrame();
            mEngine->StepFrame();
            if (frame == 1) tape.Init(nullptr);
            if (frame != c.Frame || c.Position == nullptr) continue;
            if (std::string(c.Position) == "?")
                tape.isVideoAdReady();
            else
                tape.showRewardAd(c.Position, -1);
        }
        EXPECT_TRUE(tape.Diverged());
        EXPECT_NE(tape.Divergence().find(c.Told), std::string::npos) << tape.Divergence();
    }
}

} // namespace
