#include "screens/ToggleCell.h"

#include "foundation/DataManager.h"

void ToggleCell::Start() {
    mToggle = GetComponent<rk::Toggle>();
    rk::Toggle* toggle = mToggle.Get();
    if (toggle == nullptr) return;
    // Set before subscribing, so showing the stored state does not write it.
    toggle->SetIsOnWithoutNotify(DataManager::Instance()->GetBool(KeyName(myToggleKey)));
    rk::Ref<ToggleCell> self(this);
    toggle->onValueChanged.AddListener([self](bool pIsOn) {
        if (ToggleCell* cell = self.Get()) cell->OnValueChanged(pIsOn);
    });
}

void ToggleCell::OnValueChanged(bool pIsOn) {
    DataManager::Instance()->SetBool(KeyName(myToggleKey), pIsOn);
}
