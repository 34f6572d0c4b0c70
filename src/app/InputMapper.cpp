/*
 * Turns SDL events into calls on the InputFeed or on hooks set by the owner. Pointer and text
 * events go to the feed as they arrive, while steering keys and the controller stick only change
 * stored state, which Update combines through Axis and sends. Window keys and controller buttons
 * call hooks, and a hook left empty is skipped. While a text field is selected, Esc, Return and
 * Backspace go to that field.
 */
#include "app/InputMapper.h"

#include "platform/core/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UISystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

/// A stick axis (-32768..32767) as -1..1 with the dead zone cut out.
float StickValue(Sint16 pRaw) {
    // -32768 / 32767 lies just below -1, hence the clamp.
    const float v = std::clamp(static_cast<float>(pRaw) / 32767.f, -1.f, 1.f);
    const float magnitude = std::abs(v);
    if (magnitude < InputMapper::STICK_DEAD_ZONE) return 0.f;
    // The travel beyond the dead zone is stretched back to 0..1, so the value grows from zero at
    // the edge instead of jumping to 0.2. A deflection of -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5,
    // and copysign makes it -0.5.
    return std::copysign((magnitude - InputMapper::STICK_DEAD_ZONE) / (1.f - InputMapper::STICK_DEAD_ZONE),
                         v);
}

/// A point in window points (origin top-left) as UI screen pixels (origin lower-left).
glm::vec2 ToScreen(float pX, float pY, glm::ivec2 pWindowPoints, glm::ivec2 pPixels) {
    // Points and pixels differ on high-density displays. With an 800x600 window and a 1600x1200
    // drawable, the point (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window without size
    // uses scale 1 to avoid dividing by zero.
    const glm::vec2 scale = pWindowPoints.x > 0 && pWindowPoints.y > 0
                                ? glm::vec2(pPixels) / glm::vec2(pWindowPoints)
                                : glm::vec2(1.f);
    return {pX * scale.x, static_cast<float>(pPixels.y) - pY * scale.y};
}

} // namespace

InputMapper::InputMapper() {
    // Controllers are optional: a machine without joystick support still plays with keys and mouse.
    mControllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!mControllersStarted) rk::Log::Infof("input: no game controller support ({})", SDL_GetError());
}

InputMapper::~InputMapper() {
    // The controller is closed while its subsystem still runs. SDL counts subsystem starts, so the
    // quit below is made only if the constructor's start succeeded.
    if (mController != nullptr) SDL_GameControllerClose(mController);
    if (mControllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Gives a finger a pointer id that stays the same until it lifts: its slot index plus 1, as 0 is
// the mouse. The finger is looked up before a free slot is taken, so a finger already known keeps
// its id. The result is -1 for an unknown finger when pCreate is false, or when all slots are in
// use. Handle frees the slot on release, so a later finger may get the same id.
int InputMapper::FingerPointer(SDL_FingerID pFinger, bool pCreate) {
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (mFingerUsed[static_cast<size_t>(i)] && mFingers[static_cast<size_t>(i)] == pFinger) return i + 1;
    if (!pCreate) return -1;
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (!mFingerUsed[static_cast<size_t>(i)]) {
            mFingerUsed[static_cast<size_t>(i)] = true;
            mFingers[static_cast<size_t>(i)] = pFinger;
            return i + 1;
        }
    return -1;
}

void InputMapper::HandleKey(const SDL_KeyboardEvent& pKey, bool pDown) {
    int direction = -1;
    switch (pKey.keysym.sym) {
    case SDLK_a:
    case SDLK_LEFT:
        direction = LEFT;
        break;
    case SDLK_d:
    case SDLK_RIGHT:
        direction = RIGHT;
        break;
    case SDLK_s:
    case SDLK_DOWN:
        direction = DOWN;
        break;
    case SDLK_w:
    case SDLK_UP:
        direction = UP;
        break;
    default:
        break;
    }
    // Typing into a focused text field is not steering.
    const auto* field = rk::UISystem::Find() != nullptr
                            ? dynamic_cast<const rk::InputField*>(rk::UISystem::Find()->selected())
                            : nullptr;
    // A release is stored even while a field is selected; otherwise a key held when the field was
    // selected would keep steering.
    if (direction >= 0 && (field == nullptr || !pDown)) {
        mKeys[static_cast<size_t>(direction)] = pDown;
        return;
    }
    // Releases and key repeats stop here, so holding F11 toggles fullscreen once.
    if (!pDown || pKey.repeat != 0) return;
    switch (pKey.keysym.sym) {
    case SDLK_F11:
        if (DelToggleFullscreen) DelToggleFullscreen();
        break;
    case SDLK_F3:
        if (DelToggleOverlay) DelToggleOverlay();
        break;
    case SDLK_F5:
        if (DelReload) DelReload();
        break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        // Either the field or the panel gets the key: Esc in a field does not also close the
        // panel. Return below follows the same rule.
        if (field != nullptr) {
            mFeed.PressKey(rk::UiKey::Escape);
        } else if (DelBack) {
            DelBack();
        }
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (field != nullptr) {
            mFeed.PressKey(rk::UiKey::Return);
        } else if (DelSubmit) {
            DelSubmit();
        }
        break;
    case SDLK_BACKSPACE:
        if (field != nullptr) mFeed.PressKey(rk::UiKey::Backspace);
        break;
    default:
        break;
    }
}

void InputMapper::Handle(const SDL_Event& pEvent, glm::ivec2 pWindowPoints, glm::ivec2 pPixels) {
    switch (pEvent.type) {
    case SDL_QUIT:
        if (DelQuit) DelQuit();
        break;
    case SDL_WINDOWEVENT:
        switch (pEvent.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Held keys would stay held while the window cannot see them go up.
            mKeys.fill(false);
            // Minimising can raise both events, so the hook may get the same value twice in a row.
            if (DelFocus) DelFocus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (DelFocus) DelFocus(true);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(pEvent.key, pEvent.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        mFeed.TypeText(pEvent.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also reports touches as mouse events under this id. The finger cases below handle
        // those touches, and taking both would press twice.
        if (pEvent.button.which == SDL_TOUCH_MOUSEID || pEvent.button.button != SDL_BUTTON_LEFT) break;
        const glm::vec2 at = ToScreen(static_cast<float>(pEvent.button.x),
                                      static_cast<float>(pEvent.button.y), pWindowPoints, pPixels);
        if (pEvent.type == SDL_MOUSEBUTTONDOWN) {
            mMouseDown = true;
            mFeed.PointerDown(0, at);
        } else if (mMouseDown) {
            mMouseDown = false;
            mFeed.PointerUp(0, at);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // Plain hovering is not fed; the mouse moves pointer 0 only while the left button is held.
        if (pEvent.motion.which == SDL_TOUCH_MOUSEID || !mMouseDown) break;
        mFeed.PointerMove(0, ToScreen(static_cast<float>(pEvent.motion.x),
                                      static_cast<float>(pEvent.motion.y), pWindowPoints, pPixels));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are shares of the window.
        const glm::vec2 at(pEvent.tfinger.x * static_cast<float>(pPixels.x),
                           (1.f - pEvent.tfinger.y) * static_cast<float>(pPixels.y));
        // Only a touch-down may claim a slot. Motion and release of a finger that found none free
        // give -1 and are ignored until it touches down again.
        const int pointer = FingerPointer(pEvent.tfinger.fingerId, pEvent.type == SDL_FINGERDOWN);
        if (pointer < 0) break;
        if (pEvent.type == SDL_FINGERDOWN) {
            mFeed.PointerDown(pointer, at);
        } else if (pEvent.type == SDL_FINGERMOTION) {
            mFeed.PointerMove(pointer, at);
        } else {
            mFeed.PointerUp(pointer, at);
            // Freed after the release was fed; the -1 turns the pointer id back into its slot
            // index.
            mFingerUsed[static_cast<size_t>(pointer - 1)] = false;
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // The first controller that opens is used, and others are ignored while it stays
        // connected.
        if (mController == nullptr && mControllersStarted) {
            mController = SDL_GameControllerOpen(pEvent.cdevice.which);
            if (mController != nullptr) {
                // SDL gives a device index when a controller is added but an instance id when one
                // is removed, so the instance id is kept for comparing later.
                mControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(mController));
                rk::Log::Infof("input: game controller '{}'", SDL_GameControllerName(mController));
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (mController != nullptr && pEvent.cdevice.which == mControllerId) {
            SDL_GameControllerClose(mController);
            mController = nullptr;
            mControllerId = -1;
            // No more axis events come from a removed controller, so a pushed stick would
            // otherwise keep steering.
            mStick = glm::vec2(0.f);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // SDL's stick y grows downwards; the joystick's grows upwards.
        if (pEvent.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) mStick.x = StickValue(pEvent.caxis.value);
        if (pEvent.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) mStick.y = -StickValue(pEvent.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (pEvent.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            if (DelSubmit) DelSubmit();
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            if (DelBack) DelBack();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

glm::vec2 InputMapper::Axis() const {
    // Opposite keys cancel out: A and D together give 0. If nothing is left on either axis, the
    // controller's stick decides.
    const glm::vec2 keys(static_cast<float>(mKeys[RIGHT]) - static_cast<float>(mKeys[LEFT]),
                         static_cast<float>(mKeys[UP]) - static_cast<float>(mKeys[DOWN]));
    // A diagonal is as far as a straight push, as on the on-screen stick.
    if (keys != glm::vec2(0.f)) return keys.x != 0.f && keys.y != 0.f ? keys * 0.70710678f : keys;
    return glm::clamp(mStick, glm::vec2(-1.f), glm::vec2(1.f));
}

void InputMapper::Update() {
    const glm::vec2 axis = Axis();
    // Sent even when zero, so that letting go of the keys or the stick reaches the UI.
    mFeed.KeyAxis(axis);
}
