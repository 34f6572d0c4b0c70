#pragma once

#include "screens/BasePanel.h"

/// The lose screen: reports the failed level, offers a revival for a reward ad, or gives up.
class PanelLose : public BasePanel {
public:
    void OnOpen() override;
};
