/*
 * Steers a replay from a loaded recording and judges the outcome. After Load has returned 0,
 * BeforeFrame and FrameSeconds walk two cursors through the recorded input and frame lengths, both
 * matched against the engine's frame count. The cursors only move forward, so one object replays
 * one run. Check then compares the level lines and the SDK traffic.
 */
#include "app/Replay.h"

#include "app/InputFeed.h"
#include "app/SdkTape.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cstdio>

int Replay::Load(const std::string& pPath, const std::string& pBuildId) {
    mPath = pPath;
    std::string error;
    if (!ReadRecording(pPath, mRecording, error)) {
        std::fprintf(stderr, "--replay: %s\n", error.c_str());
        return 2;
    }
    if (mRecording.Version != Recording::VERSION) {
        std::printf("autoplay: '%s' is a recording of format %d; this build replays format %d only, so it "
                    "cannot be replayed exactly\n",
                    pPath.c_str(), mRecording.Version, Recording::VERSION);
        return 3;
    }
    // FrameSeconds reads this list with a forward-only cursor, so it must be in frame order. The
    // sort is stable: for a frame listed twice, the entry that came first in the file wins.
    std::stable_sort(mRecording.FrameLengths.begin(), mRecording.FrameLengths.end(),
                     [](const auto& pA, const auto& pB) { return pA.first < pB.first; });
    if (mRecording.Build != pBuildId) {
        mOtherBuild = true;
        std::printf(
            "autoplay: the recording was made by build %s, this is build %s: it may play differently\n",
            mRecording.Build.c_str(), pBuildId.c_str());
    }
    if (!mRecording.Complete)
        std::printf(
            "autoplay: the recording is cut off after frame %lld (the run crashed, or the file was cut "
            "short): it replays as far as it goes\n",
            static_cast<long long>(mRecording.Frames));
    return 0;
}

// Events stamped at or before the current count are fed in stored order, so one for a skipped
// frame comes late but is not lost.
void Replay::BeforeFrame(InputFeed& pFeed) {
    const int64_t frame = rk::Time::frameCount();
    const auto& input = mRecording.Input;
    while (mNextInput < input.size() && input[mNextInput].Frame <= frame)
        pFeed.Apply(input[mNextInput++]);
}

// With entries for frames 3 and 7, frame 5 moves the cursor to 7, finds no match and gets the
// recording's general FrameSeconds. A matching entry is not passed, so asking twice in a frame
// gives the same length.
double Replay::FrameSeconds() {
    const int64_t frame = rk::Time::frameCount();
    const auto& lengths = mRecording.FrameLengths;
    while (mNextLength < lengths.size() && lengths[mNextLength].first < frame)
        ++mNextLength;
    if (mNextLength < lengths.size() && lengths[mNextLength].first == frame)
        return lengths[mNextLength].second;
    return mRecording.FrameSeconds;
}

bool Replay::Finished() const {
    return rk::Time::frameCount() >= mRecording.Frames;
}

int Replay::Check(const std::vector<std::string>& pLines, SdkTape* pTape) {
    const std::vector<std::string>& recorded = mRecording.Lines;
    // A cut-off recording vouches for its lines only: the run went on past them.
    const size_t compared = mRecording.Complete ? std::max(pLines.size(), recorded.size()) : recorded.size();
    size_t differ = 0;
    while (differ < compared && differ < pLines.size() && differ < recorded.size() &&
           pLines[differ] == recorded[differ])
        ++differ;
    int code = 0;
    if (differ < compared) {
        std::printf("autoplay: the replay diverged from the recording at its level line %zu%s\n", differ + 1,
                    mOtherBuild ? " (recorded by another build)" : "");
        std::printf("autoplay:   recorded: %s\n",
                    differ < recorded.size() ? recorded[differ].c_str() : "(none)");
        std::printf("autoplay:   replayed: %s\n", differ < pLines.size() ? pLines[differ].c_str() : "(none)");
        code = 3;
    }
    if (pTape != nullptr && pTape->Diverged()) {
        std::printf("autoplay: the game's SDK traffic left the recording at %s\n",
                    pTape->Divergence().c_str());
        code = 3;
    }
    if (code == 0)
        std::printf(mRecording.Complete ? "autoplay: the replay matches the recording\n"
                                        : "autoplay: the replay matches the recording as far as it goes\n");
    return code;
}
