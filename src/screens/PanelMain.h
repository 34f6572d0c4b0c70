#pragma once

#include "platform/core/Object.h"
#include "screens/BasePanel.h"
#include "screens/BossWanted.h"

/// The main screen over the freshly built level: level number, the period's level spots with the
/// wanted boss, the current role, the change-role and settings buttons.
class PanelMain : public BasePanel {
public:
    /// The poster of the shown period's boss spot (set by InitLevel), read by the in-game display.
    rk::Ref<BossWanted> CurrentBoss;

    void OnOpen() override;
};
