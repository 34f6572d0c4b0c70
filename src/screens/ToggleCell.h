#pragma once

#include "foundation/PrefKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Toggle.h"

/// A check box of the debug panel for one stored switch.
class ToggleCell : public rk::Behaviour {
public:
    ToggleKey myToggleKey = ToggleKey::LockEnemy;

    /// Stores the check box's state.
    void OnValueChanged(bool pIsOn);

protected:
    void Start() override;

private:
    rk::Ref<rk::Toggle> mToggle;
};
