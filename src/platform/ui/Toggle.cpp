/*
 * Flips a stored state on click and shows it through the graphic's alpha; SetIsOn notifies only on
 * a real change, after state and graphic are updated.
 */
#include "platform/ui/Toggle.h"

namespace rk {

void Toggle::Awake() {
    Selectable::Awake();
    ApplyGraphic();
}

void Toggle::SetIsOn(bool pIsOn) {
    if (pIsOn == mIsOn) return;
    mIsOn = pIsOn;
    ApplyGraphic();
    onValueChanged.Invoke(mIsOn);
}

void Toggle::SetIsOnWithoutNotify(bool pIsOn) {
    mIsOn = pIsOn;
    ApplyGraphic();
}

void Toggle::ApplyGraphic() {
    if (Graphic* g = graphic.Get()) g->SetCanvasAlpha(mIsOn ? 1.f : 0.f);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!mIsOn);
}

} // namespace rk
