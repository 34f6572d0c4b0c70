#pragma once

#include "platform/core/Object.h"
#include "screens/BasePanel.h"
#include "screens/UIToggleSwap.h"

/// The settings screen: the sound and vibration switches and the privacy policy button.
class PanelSettings : public BasePanel {
public:
    rk::Ref<UIToggleSwap> mTglSound;
    rk::Ref<UIToggleSwap> mTglVibrate;

    void OnOpen() override;
    /// Stores the sound switch and applies it to the audio manager.
    void OnToggleSound(bool pOn);
    /// Stores the vibration switch (read at every vibration).
    void OnToggleVibrate(bool pOn);
    /// Shows the SDK's privacy policy pop-up.
    void OnClickPrivacy();
    /// The close button: closes the screen through the manager.
    void OnClickClose();

private:
    // The handlers are subscribed on the first opening only: subscribing on every opening would run
    // each switch's handler once more per opening.
    bool mSubscribed = false;
};
