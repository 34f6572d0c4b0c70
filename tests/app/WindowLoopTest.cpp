#ifdef RK_HAS_GL

#include "app/WindowLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFixture.h"

#include <SDL.h>

#include <algorithm>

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

} // namespace

#endif
