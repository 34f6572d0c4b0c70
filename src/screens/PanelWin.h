#pragma once

#include "screens/BasePanel.h"

/// The win screen: reports the won level, offers the next role and leads on to the next level.
class PanelWin : public BasePanel {
public:
    void OnOpen() override;
};
