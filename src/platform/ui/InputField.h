#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>

namespace rk {

/// Keys the UI handles itself (typed characters arrive as text).
enum class UiKey { Backspace, Return, Escape };

/// A one-line text field: a click focuses it, typed text goes in, Return submits.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    /// The label that shows the text.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    /// Most characters (code points) kept; 0 is unlimited.
    int characterLimit = 0;
    /// Raised with the text after each change.
    UiEvent<const std::string&> onValueChanged;
    /// Raised with the text when editing ends (submit or focus lost).
    UiEvent<const std::string&> onEndEdit;
    /// Raised with the text on Return.
    UiEvent<const std::string&> onSubmit;

    const std::string& text() const { return mText; }
    /// Replaces the text (filtered by the content type and the limit) and raises onValueChanged.
    void SetText(std::string pText);
    void SetTextWithoutNotify(std::string pText);
    bool isFocused() const { return mFocused; }
    void ActivateInputField();
    /// Ends editing; raises onEndEdit when it was focused.
    void DeactivateInputField();

    /// Typed text (UTF-8) for the focused field.
    void AppendText(std::string_view pUtf8);
    void ProcessKey(UiKey pKey);
    /// As pressing Return: raises onSubmit, then ends editing.
    void Submit();

    void OnPointerClick(const PointerEventData& pEvent) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    std::string Filter(std::string_view pUtf8, std::string_view pExisting) const;
    void Apply(std::string pText, bool pNotify);
    void UpdateLabel();
    std::string mText;
    bool mFocused = false;
};

} // namespace rk
