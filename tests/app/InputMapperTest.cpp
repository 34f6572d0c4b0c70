/*
 * Checks the whole path from an SDL event to what the game's UI sees. Each test builds a joystick
 * or button, or sets hooks on the mapper, then pushes synthetic events and calls Frame(). That
 * drains the queue into the mapper, updates it and steps the engine once, and the test then reads
 * the stick, the click count or the hook counters. Held keys and axis values last from one Frame()
 * to the next within a test, so later steps build on earlier ones.
 */
#include "app/InputMapper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFixture.h"

#include <SDL.h>

namespace {

/// Events go through SDL's own queue, as the window loop receives them.
class InputMapperTest : public uitest::UiFixture {
protected:
    // The default 1080 x 1920 screen shown in a window of half the size in points (a high-DPI screen).
    static constexpr glm::ivec2 POINTS{540, 960};
    static constexpr glm::ivec2 PIXELS{1080, 1920};

    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "SDL events: " << SDL_GetError();
        // The queue belongs to the process, so events already waiting in it would reach the mapper
        // in the first Frame().
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // SDL copies the event into its queue, so the local may go out of scope. A result of 0 means
    // an event filter dropped it, hence the check for exactly 1. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void Push(SDL_Event pEvent) { ASSERT_EQ(SDL_PushEvent(&pEvent), 1) << SDL_GetError(); }
    void PushKey(SDL_Keycode pKey, bool pDown) {
        SDL_Event e{};
        e.type = pDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = pDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = pKey;
        Push(e);
    }
    void PushMouse(Uint32 pType, int pX, int pY) {
        SDL_Event e{};
        e.type = pType;
        if (pType == SDL_MOUSEMOTION) {
            e.motion.x = pX;
            e.motion.y = pY;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = pX;
            e.button.y = pY;
        }
        Push(e);
    }
    void PushAxis(SDL_GameControllerAxis pAxis, Sint16 pValue) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(pAxis);
        e.caxis.value = pValue;
        Push(e);
    }
    /// Hands every queued SDL event to the mapper and runs the frame that sees them.
    void Frame() {
        SDL_Event e;
        // The queue is emptied before the single Update(), so a press and release pushed together
        // fall into the same frame.
        while (SDL_PollEvent(&e) != 0)
            mInput.Handle(e, POINTS, PIXELS);
        mInput.Update();
        mEngine->StepFrame();
    }

    rk::Joystick* MakeStick() {
        rk::Canvas* canvas = MakeCanvas();
        rk::Image* area = MakeFullGraphic("Area", canvas);
        rk::Joystick* stick = area->gameObject()->AddComponent<rk::Joystick>();
        stick->Background = MakeRect("Background", area, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f),
                                     glm::vec2(0.f), {200, 200});
        mEngine->StepFrame();
        return stick;
    }

    InputMapper mInput;
};

TEST_F(InputMapperTest, KeysAndTheControllerStickDriveTheJoystick) {
    rk::Joystick* stick = MakeStick();
    PushKey(SDLK_d, true);
    Frame();
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.f);
    // D is still held, so right and up make (1, 1), which is scaled to length 1: 1 / sqrt(2) =
    // 0.7071 on each axis.
    PushKey(SDLK_UP, true);
    Frame();
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f) << "a diagonal is no longer than a straight push";
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-3f);
    PushKey(SDLK_d, false);
    PushKey(SDLK_UP, false);
    Frame();
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.f);

    // The controller's stick: y grows downwards in SDL, upwards on the joystick; small pushes are cut.
    PushAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    Frame();
    EXPECT_NEAR(stick->Vertical(), 1.f, 1e-3f);
    // 3000 of 32767 is about 0.09 of the full push, little enough to read as rest.
    PushAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000);
    Frame();
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.f);
    // Held keys win over the stick.
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // Key and stick point opposite ways: adding them would give 0, so -1 shows that the key
    // replaces the stick.
    PushKey(SDLK_a, true);
    Frame();
    EXPECT_FLOAT_EQ(stick->Horizontal(), -1.f);
}

TEST_F(InputMapperTest, FocusLossReleasesHeldKeys) {
    rk::Joystick* stick = MakeStick();
    bool focused = true;
    mInput.DelFocus = [&](bool pFocused) { focused = pFocused; };
    PushKey(SDLK_LEFT, true);
    Frame();
    ASSERT_FLOAT_EQ(stick->Horizontal(), -1.f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    Frame();
    EXPECT_FALSE(focused);
    // No key-up was pushed, so only the focus event can have brought the stick back to rest.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.f);
}

TEST_F(InputMapperTest, TheMouseAndFingersPressButtonsWhereTheyAre) {
    rk::Canvas* canvas = MakeCanvas();
    // A button in the upper-left quarter of the screen.
    rk::Image* image = MakeGraphic("Play", canvas, {-270.f, 480.f}, {200.f, 200.f});
    rk::Button* button = image->gameObject()->AddComponent<rk::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    mEngine->StepFrame();

    // Window points (origin top-left, half the pixels): the button's centre is at (135, 240).
    PushMouse(SDL_MOUSEBUTTONDOWN, 135, 240);
    PushMouse(SDL_MOUSEBUTTONUP, 135, 240);
    Frame();
    EXPECT_EQ(clicks, 1);
    // The same point mirrored to the lower half misses.
    PushMouse(SDL_MOUSEBUTTONDOWN, 135, 720);
    PushMouse(SDL_MOUSEBUTTONUP, 135, 720);
    Frame();
    EXPECT_EQ(clicks, 1);

    // SDL gives finger positions as fractions of the window: 0.25 of 1080 x 1920 is pixel (270,
    // 480), the same spot as mouse point (135, 240) doubled.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    finger.type = SDL_FINGERUP;
    Push(finger);
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputMapperTest, WindowKeysAndControllerButtonsReachTheirHooks) {
    int fullscreen = 0, back = 0, submit = 0, quit = 0;
    mInput.DelToggleFullscreen = [&] { ++fullscreen; };
    mInput.DelBack = [&] { ++back; };
    mInput.DelSubmit = [&] { ++submit; };
    mInput.DelQuit = [&] { ++quit; };
    PushKey(SDLK_F11, true);
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_RETURN, true);
    for (Uint8 button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_BACK}) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        Push(e);
    }
    SDL_Event close{};
    close.type = SDL_QUIT;
    Push(close);
    Frame();
    // F11 and the close event count once each; Escape and the controller's Back share one hook, as
    // do Return and A, hence the twos.
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(back, 2);
    EXPECT_EQ(submit, 2);
    EXPECT_EQ(quit, 1);
}

} // namespace
