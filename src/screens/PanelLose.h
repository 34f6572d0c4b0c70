#pragma once

#include "foundation/DelayShow.h"
#include "platform/core/Object.h"
#include "screens/BasePanel.h"

#include <cstdint>

/// The lose screen: reports the failed level, offers a revival for a reward ad, or gives up.
class PanelLose : public BasePanel {
public:
    /// Reveals the give-up button.
    rk::Ref<DelayShow> mDSNoBtn;

    void OnOpen() override;
    /// Asks for a reward advertisement to revive.
    void OnCLickReborn();
    /// The reward advertisement's answer: a grant revives the player and closes the screen.
    void OnRebborn(bool s);
    /// Gives up: an interstitial, then the same level again.
    void OnClickNo();
    /// The interstitial is done: the level loads again.
    void onAdCallback();

private:
    // Set by the give-up button: the scene is on its way out, later presses do nothing.
    bool mLeaving = false;
    int64_t mAdRequestFrame = -1;
};
