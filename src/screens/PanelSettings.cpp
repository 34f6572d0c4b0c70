/*
 * Ties the two switches to their stored preferences. The first opening subscribes the panel to
 * both switches, and every opening then loads the stored values into them. A switch event runs the
 * handler that stores the new state, and the sound handler also passes it to the audio manager.
 */
#include "screens/PanelSettings.h"

#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/PrefKeys.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBSDKManager.h"

void PanelSettings::OnOpen() {
    BasePanel::OnOpen();
    UIToggleSwap* sound = mTglSound.Get();
    UIToggleSwap* vibrate = mTglVibrate.Get();
    if (!mSubscribed) {
        mSubscribed = true;
        rk::Ref<PanelSettings> self(this);
        if (sound != nullptr)
            sound->OnSwitch.AddListener([self](bool pOn) {
                if (PanelSettings* panel = self.Get()) panel->OnToggleSound(pOn);
            });
        if (vibrate != nullptr)
            vibrate->OnSwitch.AddListener([self](bool pOn) {
                if (PanelSettings* panel = self.Get()) panel->OnToggleVibrate(pOn);
            });
    }
    const DataManager* data = DataManager::Instance();
    // SetIsOn raises OnSwitch even when the state is unchanged, so with the listeners already in
    // place each opening writes the loaded value back and applies the stored sound setting to the
    // audio manager again.
    if (sound != nullptr) sound->SetIsOn(data->GetBool(PrefKeys::TOGGLE_SOUND));
    if (vibrate != nullptr) vibrate->SetIsOn(data->GetBool(PrefKeys::TOGGLE_VIBRATE));
}

void PanelSettings::OnToggleSound(bool pOn) {
    DataManager::Instance()->SetBool(PrefKeys::TOGGLE_SOUND, pOn);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSoundOn(pOn);
}

void PanelSettings::OnToggleVibrate(bool pOn) {
    DataManager::Instance()->SetBool(PrefKeys::TOGGLE_VIBRATE, pOn);
}

void PanelSettings::OnClickPrivacy() {
    Zorbel::ZRBSDKManager::Instance()->OpenPolicyPop();
}

void PanelSettings::OnClickClose() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseUI<PanelSettings>();
}
