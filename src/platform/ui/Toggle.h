#pragma once

#include "platform/ui/Selectable.h"

namespace rk {

/// A check box: a click flips isOn; its graphic shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// The check mark.
    Ref<Graphic> graphic;
    /// Raised with the new state whenever it changes.
    UiEvent<bool> onValueChanged;

    bool isOn() const { return mIsOn; }
    /// Changes the state and raises onValueChanged when it differs.
    void SetIsOn(bool pIsOn);
    void SetIsOnWithoutNotify(bool pIsOn);
    void OnPointerClick(const PointerEventData& pEvent) override;

protected:
    void Awake() override;

private:
    void ApplyGraphic();
    bool mIsOn = true;
};

} // namespace rk
