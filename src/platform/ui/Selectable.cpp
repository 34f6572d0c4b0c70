/*
 * Recomputes the target graphic's tint from the pressed and interactable flags after each change
 * of either, so the result never depends on the tint before it.
 */
#include "platform/ui/Selectable.h"
#include "platform/core/GameObject.h"

namespace rk {

void Selectable::Awake() {
    RectTransform::Of(gameObject());
    if (targetGraphic == nullptr) targetGraphic = GetComponent<Graphic>();
    ApplyTransition();
}

void Selectable::OnEnable() {
    ApplyTransition();
}

void Selectable::OnDisable() {
    // Disabling drops the press, so the control does not come back tinted as held.
    mPressed = false;
    ApplyTransition();
}

void Selectable::SetInteractable(bool pInteractable) {
    mInteractable = pInteractable;
    if (!mInteractable) mPressed = false;
    ApplyTransition();
}

void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.Get();
    if (g == nullptr || transition != Transition::ColorTint) return;
    // Disabled wins over pressed, and pressed over normal.
    g->SetTint(!mInteractable ? colors.disabledColor : mPressed ? colors.pressedColor : colors.normalColor);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    mPressed = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    mPressed = false;
    ApplyTransition();
}

} // namespace rk
