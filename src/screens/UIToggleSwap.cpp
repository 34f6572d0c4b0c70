/*
 * Keeps the switch's state, its two marks and its listeners in step by sending both clicks and
 * outside writes through SetIsOn.
 */
#include "screens/UIToggleSwap.h"

#include "screens/ScreenUtil.h"

void UIToggleSwap::Awake() {
    mBtnClick = GetComponent<rk::Button>();
    if (rk::Button* button = mBtnClick.Get()) {
        rk::Ref<UIToggleSwap> self(this);
        button->onClick.AddListener([self] {
            if (UIToggleSwap* toggle = self.Get()) toggle->OnClick();
        });
    }
}

void UIToggleSwap::SetIsOn(bool pIsOn) {
    mIsOn = pIsOn;
    screens::SetShown(mSignOn, pIsOn);
    screens::SetShown(mSignOff, !pIsOn);
    // Raised last, so a listener that reads IsOn already sees the new state.
    if (OnSwitch.ListenerCount() > 0) OnSwitch.Invoke(pIsOn);
}

void UIToggleSwap::OnClick() {
    SetIsOn(!mIsOn);
}
