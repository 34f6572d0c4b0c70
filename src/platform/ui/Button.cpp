/*
 * Sends pointer clicks through Press, so both share one interactability check.
 */
#include "platform/ui/Button.h"

namespace rk {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

} // namespace rk
