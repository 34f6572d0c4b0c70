/*
 * Holds one UTF-8 string and a focus flag, and keeps a label and a placeholder in step with them.
 * New text, whether set or typed, passes through Filter before it is stored, and the label is
 * refreshed before listeners hear of a change. Typed text and keys count only while focused, and
 * focus ends solely through DeactivateInputField.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

namespace rk {
namespace {

/// Length of the UTF-8 sequence that starts with this byte (1 for stray continuation bytes).
size_t SequenceLength(unsigned char pLead) {
    if (pLead >= 0xF0) return 4;
    if (pLead >= 0xE0) return 3;
    if (pLead >= 0xC0) return 2;
    return 1;
}

size_t CodePoints(std::string_view pUtf8) {
    size_t n = 0;
    for (size_t i = 0; i < pUtf8.size(); i += SequenceLength(static_cast<unsigned char>(pUtf8[i])))
        ++n;
    return n;
}

} // namespace

void InputField::Awake() {
    Selectable::Awake();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Editing ends before the base class handles the disable, so a focused field still raises
    // onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

std::string InputField::Filter(std::string_view pUtf8, std::string_view pExisting) const {
    std::string out;
    size_t count = CodePoints(pExisting);
    bool hasPoint = pExisting.find('.') != std::string_view::npos;
    for (size_t i = 0; i < pUtf8.size();) {
        // A sequence cut off at the end of the input is taken as the shorter piece that is left,
        // which keeps the read inside the string.
        const size_t len = std::min(SequenceLength(static_cast<unsigned char>(pUtf8[i])), pUtf8.size() - i);
        const std::string_view cp = pUtf8.substr(i, len);
        i += len;
        // Only kept code points raise the count: with a limit of 3, an integer field turns
        // "1x2y34" into "123".
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        const char c = cp[0];
        // Control characters, line breaks included, are dropped in all content types.
        if (len == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)) continue;
        if (contentType != ContentType::Standard) {
            const bool digit = len == 1 && c >= '0' && c <= '9';
            // A minus counts only as the very first character of the whole text, so both the
            // existing text and the output must be empty.
            const bool sign = len == 1 && c == '-' && pExisting.empty() && out.empty();
            const bool point = contentType == ContentType::DecimalNumber && len == 1 && c == '.' && !hasPoint;
            if (!digit && !sign && !point) continue;
            if (point) hasPoint = true;
        }
        out.append(cp);
        ++count;
    }
    return out;
}

void InputField::Apply(std::string pText, bool pNotify) {
    std::string filtered = Filter(pText, {});
    // The comparison comes after filtering, so input that filters down to the current text raises
    // no event.
    if (filtered == mText) return;
    mText = std::move(filtered);
    UpdateLabel();
    if (pNotify) onValueChanged.Invoke(mText);
}

void InputField::SetText(std::string pText) {
    Apply(std::move(pText), true);
}
void InputField::SetTextWithoutNotify(std::string pText) {
    Apply(std::move(pText), false);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.Get()) label->SetText(mText);
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(mText.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    mFocused = true;
}

void InputField::DeactivateInputField() {
    if (!mFocused) return;
    // The flag drops before the event, so a listener that calls this method again returns at once
    // and onEndEdit is not repeated.
    mFocused = false;
    onEndEdit.Invoke(mText);
}

void InputField::AppendText(std::string_view pUtf8) {
    if (!mFocused) return;
    const std::string added = Filter(pUtf8, mText);
    if (added.empty()) return;
    mText += added;
    UpdateLabel();
    onValueChanged.Invoke(mText);
}

void InputField::ProcessKey(UiKey pKey) {
    if (!mFocused) return;
    switch (pKey) {
    case UiKey::Backspace: {
        if (mText.empty()) return;
        size_t cut = mText.size() - 1;
        // Steps back over continuation bytes to the lead byte, so a whole code point goes: for C3
        // A9, cut moves from A9 to C3 and both bytes are erased.
        while (cut > 0 && (static_cast<unsigned char>(mText[cut]) & 0xC0) == 0x80)
            --cut;
        mText.erase(cut);
        UpdateLabel();
        onValueChanged.Invoke(mText);
        break;
    }
    case UiKey::Return:
        Submit();
        break;
    case UiKey::Escape:
        DeactivateInputField();
        break;
    }
}

void InputField::Submit() {
    // Submit listeners run before editing ends; onEndEdit then carries the text as they left it.
    onSubmit.Invoke(mText);
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}
void InputField::OnSelect() {
    ActivateInputField();
}
void InputField::OnDeselect() {
    DeactivateInputField();
}

} // namespace rk
