#pragma once

#include "foundation/DelayShow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/BasePanel.h"

#include <cstdint>

/// The win screen: reports the won level, offers the next role and leads on to the next level.
class PanelWin : public BasePanel {
public:
    /// Seconds before the next-level button shows when no role is left to offer.
    static constexpr float NO_ROLE_NEXT_DELAY = 0.5f;

    rk::Ref<rk::Image> mImgNewLegBG;
    rk::Ref<rk::Image> mImgNewLegBar;
    rk::Ref<rk::Image> mImgRandom;
    rk::Ref<rk::Text> mTxtPercent;
    rk::Ref<rk::GameObject> mGoObtain;
    rk::Ref<rk::GameObject> mGoSpeedUp;
    rk::Ref<rk::GameObject> mGoNewEffect;
    /// The free-take mark, shown with the free button.
    rk::Ref<rk::GameObject> mGoForceGet;
    rk::Ref<rk::Button> mBtnNormalGet;
    rk::Ref<rk::Button> mBtnAdGet;
    /// Reveals the next-level button.
    rk::Ref<DelayShow> mDSNextBtn;
    /// The offered role, or -1 (set on opening).
    int mUnlockedRoleID = -1;
    /// A role is on offer to be obtained (set on opening, cleared once it is obtained).
    bool mHasGet = false;

    void OnOpen() override;
    /// Takes the offered role (the free button, or a granted reward).
    void OnClickNormalGet();
    /// Asks for a reward advertisement to take the offered role.
    void OnClickAdGet();
    /// The reward advertisement's answer.
    void OnGetDress(bool s);
    /// Shows an interstitial, then loads the next level.
    void OnClickNextlevel();
    /// The interstitial is done: the next level loads.
    void closeCallback();

private:
    void ShowGetBtn(bool pShow);
    void SetLegImg(int pRoleID);
    void FinalShow();
    void ShowGet(bool pObtain);

    // The screen is built and reported once per level: the map may open it again, which must neither
    // move the role offer on nor report the win twice.
    bool mBuilt = false;
    // Set by the next-level button: the scene is on its way out, later presses do nothing.
    bool mLeaving = false;
    int64_t mAdRequestFrame = -1;
};
