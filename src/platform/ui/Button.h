#pragma once

#include "platform/ui/Selectable.h"

namespace rk {

/// A push button: a click (or Press) raises onClick while it is interactable.
class Button final : public Selectable, public IPointerClickHandler {
public:
    /// Listeners bound in code.
    UiEvent<> onClick;

    /// Clicks the button as a pointer would (the autoplay bot uses this); false when not interactable.
    bool Press();
    void OnPointerClick(const PointerEventData& pEvent) override;
};

} // namespace rk
