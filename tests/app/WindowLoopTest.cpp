#ifdef RK_HAS_GL

#include "app/WindowLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/gl/GlRenderer.h"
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

} // namespace

#endif
