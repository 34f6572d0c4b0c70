#pragma once

// Plays a recording back: the same frames with the same input (and the SDK's recorded answers), watched by
// the same level report, and says whether the level lines came out the same.

#include "app/Recording.h"

#include <string>
#include <vector>

class InputFeed;
class SdkTape;

/// One recording being replayed.
class Replay {
public:
    /// Reads the recording made by pBuildId's build; 0 when it can be replayed, else the exit status
    /// (printed): 2 for a file that is no usable recording, 3 for one of another format.
    int Load(const std::string& pPath, const std::string& pBuildId);
    const Recording& recording() const { return mRecording; }

    /// Before every frame: feeds the frame's recorded input into pFeed.
    void BeforeFrame(InputFeed& pFeed);
    /// The length of the frame about to be stepped, as recorded.
    double FrameSeconds();
    /// True once every recorded frame is stepped.
    bool Finished() const;
    /// Compares the replay's level lines (and the SDK's traffic, pTape when one replayed it) with the
    /// recording's; prints the verdict and returns the exit status (3 when they differ).
    int Check(const std::vector<std::string>& pLines, SdkTape* pTape);

private:
    Recording mRecording;
    std::string mPath;
    bool mOtherBuild = false;
    size_t mNextInput = 0;
    size_t mNextLength = 0;
};
