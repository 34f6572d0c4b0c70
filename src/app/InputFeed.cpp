/*
 * Records game input and passes it on. The public calls write a record through Note and then hand
 * the input to the UI, the panel keys, the device or the reload hook, while Focus and Quit stop at
 * the note. Apply goes the other way: it turns a record back into the same public call, so
 * replayed input takes the same path as live input.
 */
#include "app/InputFeed.h"

#include "app/PanelKeys.h"
#include "platform/device/Device.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UISystem.h"

// The record's fields are shared between kinds: pA holds a pointer id, key code, focus flag or
// width, pB a height, pAt a position or the axes. Without a recorder nothing happens, so callers
// need not check.
void InputFeed::Note(RecordedInput::Kind pKind, int pA, int pB, glm::vec2 pAt, std::string_view pText) {
    if (mRecorder == nullptr) return;
    RecordedInput input;
    input.What = pKind;
    input.A = pA;
    input.B = pB;
    input.At = pAt;
    input.Text = pText;
    mRecorder->Input(input);
}

void InputFeed::PointerDown(int pPointer, glm::vec2 pScreen) {
    Note(RecordedInput::Kind::Down, pPointer, 0, pScreen);
    rk::UIInput::PointerDown(pPointer, pScreen);
}

void InputFeed::PointerMove(int pPointer, glm::vec2 pScreen) {
    Note(RecordedInput::Kind::Move, pPointer, 0, pScreen);
    rk::UIInput::PointerMove(pPointer, pScreen);
}

void InputFeed::PointerUp(int pPointer, glm::vec2 pScreen) {
    Note(RecordedInput::Kind::Up, pPointer, 0, pScreen);
    rk::UIInput::PointerUp(pPointer, pScreen);
}

void InputFeed::KeyAxis(glm::vec2 pAxis) {
    // The UI still gets the axes on every call; only the note depends on a change. Holding right
    // for 60 frames gives one record, and letting go gives a second.
    if (pAxis != mAxis) Note(RecordedInput::Kind::Axis, 0, 0, pAxis);
    mAxis = pAxis;
    rk::UIInput::SetKeyAxis(pAxis.x, pAxis.y);
}

void InputFeed::Back() {
    Note(RecordedInput::Kind::Back);
    PressBackButton();
}

void InputFeed::Submit() {
    Note(RecordedInput::Kind::Submit);
    PressDefaultButton();
}

void InputFeed::TypeText(std::string_view pUtf8) {
    Note(RecordedInput::Kind::Text, 0, 0, glm::vec2(0.f), pUtf8);
    rk::UIInput::TypeText(pUtf8);
}

void InputFeed::PressKey(rk::UiKey pKey) {
    Note(RecordedInput::Kind::Key, static_cast<int>(pKey));
    rk::UIInput::PressKey(pKey);
}

void InputFeed::Focus(bool pFocused) {
    Note(RecordedInput::Kind::Focus, pFocused ? 1 : 0);
}

void InputFeed::Screen(glm::ivec2 pPixels) {
    // Unlike the axes, an unchanged size does not reach the device either.
    if (pPixels == mScreen) return;
    mScreen = pPixels;
    Note(RecordedInput::Kind::Screen, pPixels.x, pPixels.y);
    rk::Device::SetScreenSize(pPixels);
}

void InputFeed::Quit() {
    Note(RecordedInput::Kind::Quit);
}

void InputFeed::Reload() {
    // Noted before the hook runs, and also when no hook is set.
    Note(RecordedInput::Kind::Reload);
    if (DelReload) DelReload();
}

void InputFeed::Apply(const RecordedInput& pInput) {
    using Kind = RecordedInput::Kind;
    switch (pInput.What) {
    case Kind::Down:
        return PointerDown(pInput.A, pInput.At);
    case Kind::Move:
        return PointerMove(pInput.A, pInput.At);
    case Kind::Up:
        return PointerUp(pInput.A, pInput.At);
    case Kind::Axis:
        return KeyAxis(pInput.At);
    case Kind::Back:
        return Back();
    case Kind::Submit:
        return Submit();
    case Kind::Text:
        return TypeText(pInput.Text);
    case Kind::Key:
        // The key is a plain number in the record, so it is checked before the cast; values
        // outside 0 to Escape are dropped.
        if (pInput.A >= 0 && pInput.A <= static_cast<int>(rk::UiKey::Escape))
            PressKey(static_cast<rk::UiKey>(pInput.A));
        return;
    case Kind::Focus:
        return Focus(pInput.A != 0);
    case Kind::Screen:
        return Screen({pInput.A, pInput.B});
    case Kind::Quit:
        return Quit();
    case Kind::Reload:
        return Reload();
    }
}
