#pragma once

// The one place where input enters the game: the window loop's input glue, the bot's touches and a replay
// all feed it, and a recording notes here exactly what the game was fed, in order.

#include "app/Recording.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string_view>

namespace rk {
enum class UiKey;
}

/// Feeds input to the UI (and the screens' keys), writing each to the recording when one is attached.
class InputFeed {
public:
    /// Reads the content again and rebuilds the scene (F5); set by whoever can.
    std::function<void()> DelReload;

    /// Attaches the recording every input is written to (null: none).
    void SetRecorder(RecordingWriter* pRecorder) { mRecorder = pRecorder; }

    void PointerDown(int pPointer, glm::vec2 pScreen);
    void PointerMove(int pPointer, glm::vec2 pScreen);
    void PointerUp(int pPointer, glm::vec2 pScreen);
    /// The keyboard stick, sent every frame; written only when it changes.
    void KeyAxis(glm::vec2 pAxis);
    /// Presses the top panel's close button (PressBackButton).
    void Back();
    /// Presses the top panel's default button (PressDefaultButton).
    void Submit();
    void TypeText(std::string_view pUtf8);
    void PressKey(rk::UiKey pKey);
    /// Focus lost or back: no game input, but the recording notes it.
    void Focus(bool pFocused);
    /// The screen's size in pixels, every frame; written only when it changes.
    void Screen(glm::ivec2 pPixels);
    /// The window closed: noted, nothing fed.
    void Quit();
    /// F5: noted, then DelReload.
    void Reload();

    /// The length of the frame about to be stepped, for the recording.
    void FrameLength(double pSeconds) {
        if (mRecorder != nullptr) mRecorder->FrameLength(pSeconds);
    }

    /// Feeds one recorded input as it was fed when recorded (written again when a recording is attached).
    void Apply(const RecordedInput& pInput);

private:
    void Note(RecordedInput::Kind pKind, int pA = 0, int pB = 0, glm::vec2 pAt = glm::vec2(0.f),
              std::string_view pText = {});

    RecordingWriter* mRecorder = nullptr;
    glm::vec2 mAxis{0.f};
    glm::ivec2 mScreen{0};
};
