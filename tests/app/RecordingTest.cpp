#include "app/Recording.h"
#include "app/InputFeed.h"
#include "app/InputMapper.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string TempPath(const std::string& pName) {
    return (std::filesystem::temp_directory_path() /
            (pName + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".rec"))
        .string();
}

std::string ReadAll(const std::string& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& pPath, const std::string& pText) {
    std::ofstream(pPath, std::ios::binary) << pText;
}

Recording Header() {
    Recording header;
    header.Build = "0123abcd-4567ef01";
    header.Seed = 42;
    header.StartLevel = 3;
    header.Policy = "player";
    header.Driver = "player";
    header.Sdk = true;
    header.Prefs = {
        {"UnlockedRoleIDs", 's', "0,8\n5"}, {"MoveSpeed", 'f', "3.5"}, {"CurrentLevel", 'i', "3"}};
    return header;
}

class RecordingTest : public uitest::UiFixture {
protected:
    void TearDown() override { std::filesystem::remove(mPath); }
    std::string mPath = TempPath("roomkick-recording");
};

// Whatever the run fed, stepped or heard comes back exactly: frame lengths to the last bit, texts with the
// characters that would break a line, every kind of line at the frame it was written in.
TEST_F(RecordingTest, ReadsBackExactlyWhatWasWritten) {
    // Lengths a person's frames have: none of them a short decimal.
    const double lengths[] = {1.0 / 60.0, 0.0171234567890123, 1.0 / 3.0, 0.0166666666666667};
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(mPath, Header()));
        RecordedInput down;
        down.What = RecordedInput::Kind::Down;
        down.A = 2;
        down.At = {123.456789f, 0.1f};
        writer.Input(down);
        for (double length : lengths) {
            writer.FrameLength(length);
            mEngine->StepFrame(length);
        }
        RecordedInput text;
        text.What = RecordedInput::Kind::Text;
        text.Text = "a\tb\\n\nc";
        writer.Input(text);
        writer.Answer(4, true);
        writer.Call("onEvent level_end a=1,b=2");
        writer.Query("GetConfigString SkinIDList ", 7, "8,5\t11");
        writer.Line("level=3 template=Level01 result=won");
        writer.End();
    }
    Recording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(mPath, read, error)) << error;
    EXPECT_EQ(read.Version, Recording::VERSION);
    EXPECT_EQ(read.Build, "0123abcd-4567ef01");
    EXPECT_EQ(read.Seed, 42u);
    EXPECT_EQ(read.StartLevel, 3);
    EXPECT_EQ(read.Driver, "player");
    EXPECT_TRUE(read.Sdk);
    ASSERT_EQ(read.Prefs.size(), 3u);
    EXPECT_EQ(read.Prefs[0].Value, "0,8\n5");
    EXPECT_EQ(read.Prefs[1].Type, 'f');

    ASSERT_EQ(read.Input.size(), 2u);
    EXPECT_EQ(read.Input[0].Frame, 0);
    EXPECT_EQ(read.Input[0].A, 2);
    EXPECT_EQ(read.Input[0].At, glm::vec2(123.456789f, 0.1f)) << "a float's nine digits give it back exactly";
    EXPECT_EQ(read.Input[1].Frame, 4);
    EXPECT_EQ(read.Input[1].Text, "a\tb\\n\nc");
    // The fixed length is the header's and not written again; the others are, each bit.
    ASSERT_EQ(read.FrameLengths.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.FrameLengths[i].first, static_cast<int64_t>(i + 1));
        EXPECT_EQ(read.FrameLengths[i].second, lengths[i + 1]);
    }
    ASSERT_EQ(read.SdkAnswers.size(), 1u);
    EXPECT_EQ(read.SdkAnswers[0].Frame, 4);
    EXPECT_EQ(read.SdkAnswers[0].Answer, 4);
    EXPECT_TRUE(read.SdkAnswers[0].Flag);
    ASSERT_EQ(read.SdkCalls.size(), 1u);
    EXPECT_EQ(read.SdkCalls[0].Text, "onEvent level_end a=1,b=2");
    ASSERT_EQ(read.SdkQueries.size(), 1u);
    EXPECT_EQ(read.SdkQueries[0].Key, "GetConfigString SkinIDList ");
    EXPECT_EQ(read.SdkQueries[0].Index, 7);
    EXPECT_EQ(read.SdkQueries[0].Result, "8,5\t11");
    EXPECT_EQ(read.Lines, std::vector<std::string>{"level=3 template=Level01 result=won"});
    EXPECT_TRUE(read.Complete);
    EXPECT_EQ(read.Frames, 4);
}

// A crash leaves the file as far as it was written, often in the middle of a line: what it holds stays
// readable, and the reader tells it is not the whole run.
TEST_F(RecordingTest, AFileCutShortIsReadAsFarAsItGoesAndSaysSo) {
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(mPath, Header()));
        for (int i = 0; i < 150; ++i) {
            RecordedInput axis;
            axis.What = RecordedInput::Kind::Axis;
            axis.At = {0.f, 1.f};
            writer.Input(axis);
            mEngine->StepFrame();
            writer.AfterFrame();
        }
        writer.Line("level=1 template=Guide01 result=won");
        writer.End();
    }
    const std::string whole = ReadAll(mPath);
    const size_t cut = whole.find("E 100 ") + 7;
    WriteAll(mPath, whole.substr(0, cut));

    Recording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(mPath, read, error)) << error;
    EXPECT_FALSE(read.Complete);
    EXPECT_EQ(read.Input.size(), 100u) << "the half line at the cut is dropped";
    EXPECT_EQ(read.Frames, 99) << "the run went as far as the last whole line";
    EXPECT_TRUE(read.Lines.empty());
}

// A hand-edited or damaged line is refused with the file, its line number and the line itself.
TEST_F(RecordingTest, RefusesBrokenLinesNamingThem) {
    struct Case {
        const char* Line;
        const char* Reason;
    };
    const Case cases[] = {
        {"E 3 Z 0 0 1 1", "unreadable input"},
        {"E -1 D 0 0 1 1", "unreadable input"},
        {"E 3 D 0", "unreadable input"},
        {"T 4 fast", "unusable frame length"},
        {"T 4 -0.5", "unusable frame length"},
        {"A 0 4 1", "unreadable SDK answer"},
        {"Q 3 0 GetChannel", "unreadable SDK query"},
        {"frame 0", "unusable frame length"},
        {"pref Key z 1", "unreadable setting"},
        {"hello", "unknown line"},
    };
    for (const Case& c : cases) {
        WriteAll(mPath, std::string("roomkick-recording 2\nseed 1\n") + c.Line + "\nend 10\n");
        Recording read;
        std::string error;
        EXPECT_FALSE(ReadRecording(mPath, read, error)) << c.Line;
        EXPECT_NE(error.find(mPath), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("line 3: ") + c.Reason + " '" + c.Line + "'"), std::string::npos)
            << error;
    }
    WriteAll(mPath, "not a recording\n");
    Recording read;
    std::string error;
    EXPECT_FALSE(ReadRecording(mPath, read, error));
    // Another version is told apart, not read as this one.
    WriteAll(mPath, "roomkick-recording 1\nE 10 D 1 0.5 0.25\nend 400\n");
    ASSERT_TRUE(ReadRecording(mPath, read, error));
    EXPECT_EQ(read.Version, 1);
    EXPECT_TRUE(read.Input.empty());
}

// The window's input glue feeds the game through the feed, which writes down exactly what the UI got; fed
// back from the file, the same button is pressed the same way.
TEST_F(RecordingTest, InputFedThroughTheWindowReplaysToTheSamePresses) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "SDL events: " << SDL_GetError();
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* image = MakeGraphic("Btn", canvas, glm::vec2(0.f), glm::vec2(200.f));
    rk::Button* button = image->gameObject()->AddComponent<rk::Button>();
    int presses = 0;
    button->onClick.AddListener([&presses] { ++presses; });
    mEngine->StepFrame();
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(mPath, Header()));
        InputMapper mapper;
        mapper.feed().SetRecorder(&writer);
        mapper.feed().Screen({1080, 1920});
        // A click at the window's centre in points, on a screen of twice as many pixels.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 270;
        e.button.y = 480;
        mapper.Handle(e, {540, 960}, {1080, 1920});
        e.type = SDL_MOUSEBUTTONUP;
        mapper.Handle(e, {540, 960}, {1080, 1920});
        mapper.Update();
        mEngine->StepFrame();
        writer.End();
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ASSERT_EQ(presses, 1);

    Recording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(mPath, read, error)) << error;
    ASSERT_EQ(read.Input.size(), 3u) << "screen, down and up; the stick at rest is no news";
    EXPECT_EQ(read.Input[1].At, glm::vec2(540.f, 960.f))
        << "written in the screen's pixels, as the UI got it";
    InputFeed feed;
    for (const RecordedInput& input : read.Input)
        feed.Apply(input);
    mEngine->StepFrame();
    EXPECT_EQ(presses, 2);
}

} // namespace
