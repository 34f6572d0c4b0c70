#pragma once

// The desktop's input for the game: the mouse and touch fingers become UI pointers (the on-screen
// joystick and every button take them), WASD / arrow keys and a game controller's left stick become the
// joystick's keyboard axes, and the window keys (F11, Esc, Return) and controller buttons go to hooks.

#include "app/InputFeed.h"

#include <SDL_events.h>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <functional>

struct _SDL_GameController;

/// Translates SDL events; the window loop hands it every event and calls Update once per frame.
class InputMapper {
public:
    /// Stick deflections below this share of full travel read as zero.
    static constexpr float STICK_DEAD_ZONE = 0.2f;
    /// Touch fingers tracked at once; pointer ids are 1.. (the mouse is 0).
    static constexpr int MAX_FINGERS = 10;

    /// F11: switch between window and fullscreen.
    std::function<void()> DelToggleFullscreen;
    /// F3: show or hide the developer overlay.
    std::function<void()> DelToggleOverlay;
    /// F5: reload the level's content files and rebuild the scene.
    std::function<void()> DelReload;
    /// Esc, the phone's back key, the controller's Back or B: close the top panel.
    std::function<void()> DelBack;
    /// Return, the controller's A: press the top panel's default button.
    std::function<void()> DelSubmit;
    /// The window was closed.
    std::function<void()> DelQuit;
    /// Focus lost or window minimised (false), focus back (true).
    std::function<void(bool)> DelFocus;

    InputMapper();
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    /// Handles one event; pWindowPoints is the window's size in points, pPixels its drawable's in pixels.
    void Handle(const SDL_Event& pEvent, glm::ivec2 pWindowPoints, glm::ivec2 pPixels);
    /// Sends this frame's stick axes to the UI: the keys when any is held, else the controller's stick.
    void Update();
    /// The axes Update sends, each -1..1 (x right, y up).
    glm::vec2 Axis() const;
    /// Where the translated input goes (and is recorded).
    InputFeed& feed() { return mFeed; }

private:
    enum Direction { LEFT, RIGHT, DOWN, UP, DIRECTION_COUNT };
    void HandleKey(const SDL_KeyboardEvent& pKey, bool pDown);
    int FingerPointer(SDL_FingerID pFinger, bool pCreate);

    InputFeed mFeed;
    std::array<bool, DIRECTION_COUNT> mKeys{};
    glm::vec2 mStick{0.f};
    std::array<SDL_FingerID, MAX_FINGERS> mFingers{};
    std::array<bool, MAX_FINGERS> mFingerUsed{};
    bool mMouseDown = false;
    _SDL_GameController* mController = nullptr;
    int32_t mControllerId = -1;
    bool mControllersStarted = false;
};
