/*
 * Stores a run as text, one item per line, and reads it back. A line's first word says what the
 * rest holds: the header comes first, then events stamped with the frame count at the time of
 * writing. The writer needs a successful Open() before anything else; until then, and after End(),
 * its write methods do nothing. The parser fills a local Recording and hands it over only on
 * success, so a bad line leaves the caller's object untouched.
 */
#include "app/Recording.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Open() prints this through data() with %s, which works because the view covers a whole literal
// with its terminating zero.
constexpr std::string_view MAGIC = "roomkick-recording";

// Frame lengths and positions are written with every digit they have: a replay steps the very same
// numbers, not numbers near them.
constexpr const char* DOUBLE_FORMAT = "%.17g";

// The whole text must be one finite number: "0.016x" fails because strtod stops at the x, an empty
// text because nothing is consumed.
bool ParseDouble(const std::string& pText, double& pValue) {
    char* end = nullptr;
    pValue = std::strtod(pText.c_str(), &end);
    return end != pText.c_str() && *end == '\0' && std::isfinite(pValue);
}

} // namespace

// Tabs are escaped as well as line breaks, because a query line uses a raw tab to part its key
// from its result.
std::string EscapeRecordedText(std::string_view pText) {
    std::string out;
    out.reserve(pText.size());
    for (const char c : pText) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Works left to right and consumes each escape whole, so an escaped backslash followed by an n
// stays a backslash and an n instead of becoming a newline. An unknown escape yields its second
// character, and a lone backslash at the end is kept.
std::string UnescapeRecordedText(std::string_view pText) {
    std::string out;
    out.reserve(pText.size());
    for (size_t i = 0; i < pText.size(); ++i) {
        if (pText[i] != '\\' || i + 1 == pText.size()) {
            out += pText[i];
            continue;
        }
        const char next = pText[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

bool ReadRecording(const std::string& pPath, Recording& pRecording, std::string& pError) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A file that could not be opened has already failed the stream, so testing after the read is
    // enough. An empty file gets past this and is refused by ParseRecording for its missing first
    // word.
    if (!in) {
        pError = "'" + pPath + "' is not a roomkick recording";
        return false;
    }
    return ParseRecording(buffer.str(), pPath, pRecording, pError);
}

bool ParseRecording(const std::string& pText, const std::string& pPath, Recording& pRecording,
                    std::string& pError) {
    const std::string& text = pText;
    // Passing this test also means the text is not empty, which back() below relies on.
    if (text.rfind(MAGIC, 0) != 0) {
        pError = "'" + pPath + "' is not a roomkick recording";
        return false;
    }
    Recording recording;
    // A file cut in the middle of a line (a crash while writing) ends at its last whole line.
    const size_t whole = text.back() == '\n' ? text.size() : text.rfind('\n') + 1;
    // Without any newline, rfind gives npos and adding 1 wraps to 0: nothing is parsed and Version
    // stays 0. Dropping the partial line matters because a number cut short could still read as a
    // valid, different one.
    std::istringstream lines(text.substr(0, whole));
    std::string line;
    int number = 0;
    auto bad = [&](const char* pWhat) {
        pError = "'" + pPath + "' line " + std::to_string(number) + ": " + pWhat + " '" + line + "'";
        return false;
    };
    // Frames grows to the highest frame any line proves was reached, which is the run's length
    // when the end line is absent.
    auto seen = [&](int64_t pFrame) { recording.Frames = std::max(recording.Frames, pFrame); };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (number == 1) {
            fields >> recording.Version;
            // Another version still returns true, with only Version filled in, so callers have to
            // compare it themselves.
            if (recording.Version != Recording::VERSION) {
                pRecording = std::move(recording);
                return true;
            }
            continue;
        }
        // Drops just the one separating space, so blanks that belong to the text survive.
        auto rest = [&] {
            std::string tail;
            std::getline(fields, tail);
            return tail.empty() ? tail : tail.substr(1);
        };
        if (key == "build") {
            fields >> recording.Build;
        } else if (key == "seed") {
            fields >> recording.Seed;
        } else if (key == "level") {
            fields >> recording.StartLevel;
        } else if (key == "policy") {
            fields >> recording.Policy;
        } else if (key == "driver") {
            fields >> recording.Driver;
        } else if (key == "sdk") {
            int sdk = 0;
            fields >> sdk;
            recording.Sdk = sdk != 0;
        } else if (key == "frame") {
            std::string value;
            fields >> value;
            if (!ParseDouble(value, recording.FrameSeconds) ||
                !(recording.FrameSeconds > 0.0 && recording.FrameSeconds <= 0.1))
                return bad("unusable frame length");
        } else if (key == "pref") {
            RecordedPref pref;
            fields >> pref.Key >> pref.Type;
            pref.Value = UnescapeRecordedText(rest());
            if (!fields || (pref.Type != 'i' && pref.Type != 'f' && pref.Type != 's'))
                return bad("unreadable setting");
            recording.Prefs.push_back(std::move(pref));
        } else if (key == "E") {
            RecordedInput input;
            char kind = 0;
            fields >> input.Frame >> kind >> input.A >> input.B >> input.At.x >> input.At.y;
            // Tested before rest(): an input without text leaves nothing to read, and getline
            // would then set the fail bit on a good line. The letters must match
            // RecordedInput::Kind, so a new kind needs its letter here too.
            if (!fields || input.Frame < 0 ||
                std::string_view("DMUKBNXYFSQL").find(kind) == std::string_view::npos)
                return bad("unreadable input");
            input.What = static_cast<RecordedInput::Kind>(kind);
            input.Text = UnescapeRecordedText(rest());
            seen(input.Frame);
            recording.Input.push_back(std::move(input));
        } else if (key == "T") {
            int64_t frame = 0;
            std::string value;
            double seconds = 0.0;
            fields >> frame >> value;
            if (!fields || frame < 0 || !ParseDouble(value, seconds) || !(seconds >= 0.0))
                return bad("unusable frame length");
            // The line names the frames stepped before this one, so a length for frame 12 means at
            // least 13 were stepped.
            seen(frame + 1);
            recording.FrameLengths.emplace_back(frame, seconds);
        } else if (key == "A") {
            RecordedAnswer answer;
            int flag = 0;
            fields >> answer.Frame >> answer.Answer >> flag;
            if (!fields || answer.Frame < 1) return bad("unreadable SDK answer");
            answer.Flag = flag != 0;
            seen(answer.Frame);
            recording.SdkAnswers.push_back(answer);
        } else if (key == "C") {
            RecordedCall call;
            fields >> call.Frame;
            if (!fields) return bad("unreadable SDK call");
            call.Text = UnescapeRecordedText(rest());
            seen(call.Frame);
            recording.SdkCalls.push_back(std::move(call));
        } else if (key == "Q") {
            RecordedQuery query;
            fields >> query.Frame >> query.Index;
            const std::string tail = rest();
            // Tabs inside the key were escaped, so the first raw tab is the separator.
            const size_t tab = tail.find('\t');
            if (!fields || tab == std::string::npos) return bad("unreadable SDK query");
            query.Key = UnescapeRecordedText(tail.substr(0, tab));
            query.Result = UnescapeRecordedText(tail.substr(tab + 1));
            seen(query.Frame);
            recording.SdkQueries.push_back(std::move(query));
        } else if (key == "L") {
            recording.Lines.push_back(rest());
        } else if (key == "P") {
            // A progress mark only raises Frames; one that cannot be read is ignored.
            int64_t frame = 0;
            fields >> frame;
            if (fields) seen(frame);
        } else if (key == "end") {
            int64_t frames = 0;
            fields >> frames;
            // The end may not lie before a frame that some earlier line already reached. Whatever
            // follows the end line is not read.
            if (!fields || frames < recording.Frames) return bad("unreadable end");
            recording.Frames = frames;
            recording.Complete = true;
            break;
        } else if (!key.empty()) {
            return bad("unknown line");
        }
    }
    pRecording = std::move(recording);
    return true;
}

RecordingWriter::~RecordingWriter() {
    if (mFile != nullptr) std::fclose(mFile);
}

// An existing file is overwritten. Build, policy, driver and setting keys are written unescaped
// and read back up to the next blank, so each has to be a single word; setting values may hold
// anything that escaping covers.
bool RecordingWriter::Open(const std::string& pPath, const Recording& pHeader) {
    mFile = std::fopen(pPath.c_str(), "w");
    if (mFile == nullptr) {
        std::fprintf(stderr, "--record: cannot write '%s'\n", pPath.c_str());
        return false;
    }
    mFrameSeconds = pHeader.FrameSeconds;
    std::fprintf(mFile, "%s %d\nbuild %s\nseed %u\nlevel %d\npolicy %s\ndriver %s\nsdk %d\nframe ",
                 MAGIC.data(), Recording::VERSION, pHeader.Build.c_str(), pHeader.Seed, pHeader.StartLevel,
                 pHeader.Policy.c_str(), pHeader.Driver.c_str(), pHeader.Sdk ? 1 : 0);
    std::fprintf(mFile, DOUBLE_FORMAT, mFrameSeconds);
    std::fputc('\n', mFile);
    for (const RecordedPref& pref : pHeader.Prefs)
        std::fprintf(mFile, "pref %s %c %s\n", pref.Key.c_str(), pref.Type,
                     EscapeRecordedText(pref.Value).c_str());
    // Puts the header on disk before the first frame, so even an early crash leaves a file that
    // can be parsed.
    std::fflush(mFile);
    return true;
}

// Stamps the current frame count and ignores pInput.Frame. Nine significant digits bring a float
// back exactly.
void RecordingWriter::Input(const RecordedInput& pInput) {
    if (mFile == nullptr) return;
    std::fprintf(mFile, "E %lld %c %d %d %.9g %.9g", static_cast<long long>(rk::Time::frameCount()),
                 static_cast<char>(pInput.What), pInput.A, pInput.B, static_cast<double>(pInput.At.x),
                 static_cast<double>(pInput.At.y));
    if (!pInput.Text.empty()) std::fprintf(mFile, " %s", EscapeRecordedText(pInput.Text).c_str());
    std::fputc('\n', mFile);
}

// Compares exactly, without a tolerance: even the smallest difference from the header's length
// gets its own line.
void RecordingWriter::FrameLength(double pSeconds) {
    if (mFile == nullptr || pSeconds == mFrameSeconds) return;
    std::fprintf(mFile, "T %lld ", static_cast<long long>(rk::Time::frameCount()));
    std::fprintf(mFile, DOUBLE_FORMAT, pSeconds);
    std::fputc('\n', mFile);
}

void RecordingWriter::Answer(int pAnswer, bool pFlag) {
    if (mFile == nullptr) return;
    std::fprintf(mFile, "A %lld %d %d\n", static_cast<long long>(rk::Time::frameCount()), pAnswer,
                 pFlag ? 1 : 0);
}

void RecordingWriter::Call(std::string_view pText) {
    if (mFile == nullptr) return;
    std::fprintf(mFile, "C %lld %s\n", static_cast<long long>(rk::Time::frameCount()),
                 EscapeRecordedText(pText).c_str());
}

void RecordingWriter::Query(std::string_view pKey, int64_t pIndex, std::string_view pResult) {
    if (mFile == nullptr) return;
    std::fprintf(mFile, "Q %lld %lld %s\t%s\n", static_cast<long long>(rk::Time::frameCount()),
                 static_cast<long long>(pIndex), EscapeRecordedText(pKey).c_str(),
                 EscapeRecordedText(pResult).c_str());
}

// The line goes out unescaped, so it must not contain a newline. The flush also carries out
// everything buffered before it.
void RecordingWriter::Line(std::string_view pLine) {
    if (mFile == nullptr) return;
    std::fprintf(mFile, "L %.*s\n", static_cast<int>(pLine.size()), pLine.data());
    std::fflush(mFile);
}

void RecordingWriter::AfterFrame() {
    if (mFile == nullptr) return;
    const int64_t frame = rk::Time::frameCount();
    // Called every frame from 0, this first writes at frame 60, then at 120. The mark records how
    // far the run got even when nothing else happened.
    if (frame - mLastFlush < FLUSH_FRAMES) return;
    mLastFlush = frame;
    std::fprintf(mFile, "P %lld\n", static_cast<long long>(frame));
    std::fflush(mFile);
}

void RecordingWriter::MarkEnd() {
    // The first mark stays; later calls do not move it.
    if (mFile != nullptr && !mEndFrame) mEndFrame = rk::Time::frameCount();
}

void RecordingWriter::End() {
    if (mFile == nullptr) return;
    std::fprintf(mFile, "end %lld\n", static_cast<long long>(mEndFrame.value_or(rk::Time::frameCount())));
    std::fclose(mFile);
    // Keeps the destructor from closing the file twice. A writer destroyed without End() leaves no
    // end line, and the recording reads back with Complete false.
    mFile = nullptr;
}
