#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEvent.h"

/// An on/off switch made of a button and two marks: a click flips it, the marks show its state.
class UIToggleSwap : public rk::Behaviour {
public:
    /// Raised with the state on every write of IsOn, also when it does not change.
    rk::UiEvent<bool> OnSwitch;
    /// Shown exactly while on (optional).
    rk::Ref<rk::GameObject> mSignOn;
    /// Shown exactly while off (optional).
    rk::Ref<rk::GameObject> mSignOff;

    bool IsOn() const { return mIsOn; }
    /// Stores the state, shows the marks, then raises OnSwitch.
    void SetIsOn(bool pIsOn);
    /// The button's click: flips the state.
    void OnClick();

protected:
    void Awake() override;

private:
    rk::Ref<rk::Button> mBtnClick;
    bool mIsOn = false;
};
