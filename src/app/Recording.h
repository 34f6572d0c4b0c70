#pragma once

// A run as a file: its seed and start, the length of every frame it stepped, the input the game was fed
// before each frame, the SDK's answers and the game's calls to the SDK, and the level lines it produced.
// A replay steps the same frames with the same input and answers and checks it gets the same lines.

#include <glm/vec2.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One input the game was fed before a frame, as the window loop (or the bot, headless) fed it.
struct RecordedInput {
    enum class Kind : char {
        Down = 'D',   // pointer A pressed at At (screen pixels from the lower left)
        Move = 'M',   // pointer A moved to At
        Up = 'U',     // pointer A released at At
        Axis = 'K',   // the keyboard stick set to At
        Back = 'B',   // the back key (the top panel's close button)
        Submit = 'N', // the enter key (the top panel's default button)
        Text = 'X',   // Text typed into the focused field
        Key = 'Y',    // the text field's key A (rk::UiKey)
        Focus = 'F',  // the window lost (A 0) or got back (A 1) the focus
        Screen = 'S', // the screen became A x B pixels
        Quit = 'Q',   // the window was closed
        Reload = 'L', // the content was read again from disk
    };
    /// Frames stepped before this input was fed.
    int64_t Frame = 0;
    Kind What = Kind::Down;
    int A = 0;
    int B = 0;
    glm::vec2 At{0.f};
    std::string Text;
};

/// An answer of the SDK delivered on the main thread during frame Frame (rk::Time::frameCount() then).
struct RecordedAnswer {
    int64_t Frame = 0;
    int Answer = 0; // Zorbel::ZRBAnswer
    bool Flag = false;
};

/// A call the game made to the SDK that returns nothing, during frame Frame.
struct RecordedCall {
    int64_t Frame = 0;
    std::string Text;
};

/// What a query to the SDK (Key: the method and its arguments) answered from its Index-th call on
/// (counted from 0), made during frame Frame. Only the calls whose answer changed are written.
struct RecordedQuery {
    int64_t Frame = 0;
    std::string Key;
    int64_t Index = 0;
    std::string Result;
};

/// A stored setting as the run found it before the game started.
struct RecordedPref {
    std::string Key;
    char Type = 'i'; // i(nt), f(loat), s(tring)
    std::string Value;
};

/// A recording as read back.
struct Recording {
    /// The format this build writes; other versions cannot be replayed exactly.
    static constexpr int VERSION = 2;

    int Version = 0;
    std::string Build;
    uint32_t Seed = 0;
    /// The level the run played first.
    int StartLevel = 0;
    std::string Policy;
    /// "bot" (the autoplay bot's run: fixed frames, softlocks end it) or "player" (a person's window play).
    std::string Driver;
    /// Every frame's length unless FrameLengths says otherwise.
    double FrameSeconds = 1.0 / 60.0;
    /// True when the run talked to an SDK: the replay answers from SdkAnswers, SdkCalls and SdkQueries.
    bool Sdk = false;
    std::vector<RecordedPref> Prefs;
    std::vector<RecordedInput> Input;
    /// (frames stepped before, seconds) of every frame whose length is not FrameSeconds.
    std::vector<std::pair<int64_t, double>> FrameLengths;
    std::vector<RecordedAnswer> SdkAnswers;
    std::vector<RecordedCall> SdkCalls;
    std::vector<RecordedQuery> SdkQueries;
    std::vector<std::string> Lines;
    /// Frames the run stepped (as far as the file holds them, when it is cut off).
    int64_t Frames = 0;
    /// The file ends with its end line; false: the run crashed or the file was cut.
    bool Complete = false;
};

/// Reads a recording; false with the reason in pError (naming the file, and the line when one is bad). A
/// file of another version is read as far as its header, and Version says which it is.
bool ReadRecording(const std::string& pPath, Recording& pRecording, std::string& pError);
/// Reads a recording from its text (pPath names it in the errors).
bool ParseRecording(const std::string& pText, const std::string& pPath, Recording& pRecording,
                    std::string& pError);

/// Texts on a recording's lines: a newline or backslash in them is escaped.
std::string EscapeRecordedText(std::string_view pText);
std::string UnescapeRecordedText(std::string_view pText);

/// Writes a recording as the run goes. Level lines are written through at once and everything else at
/// least every FLUSH_FRAMES frames: a crash loses at most that many frames of the file.
class RecordingWriter {
public:
    /// Frames between writes to disk.
    static constexpr int64_t FLUSH_FRAMES = 60;

    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    /// Creates the file and writes the header; false (printed) when it cannot be written.
    bool Open(const std::string& pPath, const Recording& pHeader);
    bool IsOpen() const { return mFile != nullptr; }

    void Input(const RecordedInput& pInput);
    /// The length of the frame about to be stepped (written when it is not the header's).
    void FrameLength(double pSeconds);
    void Answer(int pAnswer, bool pFlag);
    void Call(std::string_view pText);
    void Query(std::string_view pKey, int64_t pIndex, std::string_view pResult);
    void Line(std::string_view pLine);
    /// After every frame: the periodic write to disk.
    void AfterFrame();
    /// The run is over at this frame: frames stepped after it (an end-of-run screenshot's) are not
    /// part of what a replay plays.
    void MarkEnd();
    /// The end line (at the marked frame, else this one) and the file closed; nothing is written after it.
    void End();

private:
    std::FILE* mFile = nullptr;
    double mFrameSeconds = 1.0 / 60.0;
    int64_t mLastFlush = 0;
    std::optional<int64_t> mEndFrame;
};
