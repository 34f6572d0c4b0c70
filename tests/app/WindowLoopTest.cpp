#ifdef RK_HAS_GL

#include "app/WindowLoop.h"
#include "app/Recording.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFixture.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace {

/// The real window loop on a hidden offscreen (EGL) window, fed synthetic SDL events.
class WindowLoopTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        WindowLoopOptions options;
        options.Offscreen = true;
        options.Size = {270, 480};
        options.Frames = 3;
        mLoop = WindowLoop::Open(options);
        if (mLoop == nullptr) GTEST_SKIP() << "no OpenGL 3.3 context with SDL's offscreen (EGL) driver here";
    }
    void TearDown() override { mLoop.reset(); }

    void PushKey(SDL_Keycode pKey) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = pKey;
        SDL_PushEvent(&e);
    }
    static bool Logged(const rk::LogCapture& pLog, const std::string& pText) {
        const std::vector<rk::LogCapture::Line> lines = pLog.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const rk::LogCapture::Line& l) {
            return l.Text.find(pText) != std::string::npos;
        });
    }

    std::unique_ptr<WindowLoop> mLoop;
};

TEST_F(WindowLoopTest, RunsFramesWithTheOverlayShownAndStopsWhenTheWindowCloses) {
    rk::LogCapture log;
    PushKey(SDLK_F3);
    EXPECT_EQ(mLoop->Run(*mEngine), 0);
    EXPECT_FALSE(Logged(log, "could not start")) << "the overlay starts on an EGL context";
    EXPECT_EQ(mLoop->renderer().FrameSize(), glm::ivec2(270, 480));
    EXPECT_TRUE(Logged(log, "closed after 3 frames"));

    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    EXPECT_EQ(mLoop->Run(*mEngine), 0);
    EXPECT_TRUE(Logged(log, "closed after 0 frames")) << "closing the window ends the loop at once";
}

TEST_F(WindowLoopTest, LosingFocusPausesTheGameUntilTheWindowCloses) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    rk::LogCapture log;
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    // The player closes the window a while later, from the background.
    const SDL_TimerID timer = SDL_AddTimer(
        300,
        [](Uint32, void*) -> Uint32 {
            SDL_Event close{};
            close.type = SDL_QUIT;
            SDL_PushEvent(&close);
            return 0;
        },
        nullptr);
    const int64_t framesBefore = rk::Time::frameCount();
    EXPECT_EQ(mLoop->Run(*mEngine), 0);
    SDL_RemoveTimer(timer);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    EXPECT_EQ(rk::Time::frameCount(), framesBefore) << "no frame ran while the window was in the background";
    EXPECT_TRUE(Logged(log, "paused and muted"));
}

TEST_F(WindowLoopTest, AReloadThatCannotLoadKeepsTheOldScene) {
    rk::LogCapture log;
    const rk::Scene* before = mEngine->ActiveScene();
    PushKey(SDLK_F5);
    mLoop->Run(*mEngine);
    EXPECT_TRUE(Logged(log, "the old scene stays"));
    EXPECT_EQ(mEngine->ActiveScene(), before);
}

// A driver (the bot) plays through the window's own input: its tap arrives as the mouse and presses the
// button under it, its finger holds and drags the stick; every frame it drives is one fixed engine frame
// however long drawing it took, and the loop ends when the driver is done.
TEST_F(WindowLoopTest, ADriverPlaysThroughTheWindowInputInFixedFrames) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* area = MakeFullGraphic("Area", canvas);
    rk::Joystick* stick = area->gameObject()->AddComponent<rk::Joystick>();
    stick->Background = MakeRect("Background", area, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f),
                                 glm::vec2(0.f), {400, 400});
    // Centred at a quarter of the screen's width, three quarters of its height up (canvas units of the
    // 1080 x 1920 reference; the 270 x 480 window shows them at a quarter).
    rk::Image* image = MakeGraphic("Play", canvas, {-270.f, 480.f}, {160.f, 160.f});
    int clicks = 0;
    image->gameObject()->AddComponent<rk::Button>()->onClick.AddListener([&] { ++clicks; });

    int frame = 0;
    glm::vec2 dragged{0.f};
    WindowDriver driver;
    driver.DelBeforeFrame = [&] {
        ++frame;
        if (frame == 1) {
            mLoop->PushPointer('D', 0, {0.25f, 0.75f});
            mLoop->PushPointer('U', 0, {0.25f, 0.75f});
        } else if (frame == 2) {
            mLoop->PushPointer('D', 1, {0.5f, 0.5f});
        } else if (frame == 3) {
            mLoop->PushPointer('M', 1, {0.625f, 0.5f});
        }
    };
    driver.DelAfterFrame = [&] {
        if (frame == 3) dragged = stick->Direction();
    };
    driver.DelFinished = [&] { return frame == 3; };
    const double before = rk::Time::time();
    EXPECT_EQ(mLoop->Run(*mEngine, &driver), 0);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(clicks, 1);
    // An eighth of the window's width right of the stick's centre: 34 of its 50 pixels of travel.
    EXPECT_GT(dragged.x, 0.5f);
    EXPECT_NEAR(dragged.y, 0.f, 1e-4f);
    EXPECT_NEAR(rk::Time::time() - before, 3 * mEngine->Options().FixedFrameSeconds, 1e-9);
}

// A replay feeds the game itself: the person at the window cannot steer it (their keys and clicks never
// reach the game nor the recording), its frames are as long as it says, and closing the window still ends it.
TEST_F(WindowLoopTest, AReplayOwnsTheInputAndTheFrameLengths) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* image = MakeFullGraphic("Everywhere", canvas);
    int clicks = 0;
    image->gameObject()->AddComponent<rk::Button>()->onClick.AddListener([&] { ++clicks; });
    const std::string path = (std::filesystem::temp_directory_path() / "roomkick-window-replay.rec").string();
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, Recording{}));
    mLoop->input().feed().SetRecorder(&writer);

    const double lengths[] = {0.011, 0.029, 0.0173};
    int frame = 0;
    WindowDriver driver;
    driver.OwnsInput = true;
    driver.FixedFrames = false;
    driver.DelBeforeFrame = [&] {
        // The watcher presses W and clicks while the replay runs.
        PushKey(SDLK_w);
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 135;
        click.button.y = 240;
        SDL_PushEvent(&click);
        click.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&click);
    };
    driver.DelFrameSeconds = [&] { return lengths[frame++]; };
    const double before = rk::Time::unscaledTimeAsDouble();
    EXPECT_EQ(mLoop->Run(*mEngine, &driver), 0);
    writer.End();
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(mLoop->input().Axis(), glm::vec2(0.f));
    EXPECT_DOUBLE_EQ(rk::Time::unscaledTimeAsDouble() - before, lengths[0] + lengths[1] + lengths[2]);
    Recording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(path, read, error)) << error;
    EXPECT_TRUE(read.Input.empty()) << "nothing of the watcher's is written";
    ASSERT_EQ(read.FrameLengths.size(), 3u) << "every frame's length is written as stepped";
    EXPECT_EQ(read.FrameLengths[1].second, lengths[1]);
    std::filesystem::remove(path);
}

} // namespace

#endif
