#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/BasePanel.h"
#include "screens/BossWanted.h"
#include "screens/LevelSpot.h"

#include <vector>

/// The main screen over the freshly built level: level number, the period's level spots with the
/// wanted boss, the current role, the change-role and settings buttons.
class PanelMain : public BasePanel {
public:
    /// The poster of the shown period's boss spot (set by InitLevel), read by the in-game display.
    rk::Ref<BossWanted> CurrentBoss;
    rk::Ref<rk::Text> mTxtLevel;
    /// The current role's place among the unlocked roles, "2/5".
    rk::Ref<rk::Text> mTxtRoleIndex;
    rk::Ref<rk::Image> mImgLegIcon;
    rk::Ref<rk::Button> mBtnChangeSkin;
    /// Parent of the level spots, in path order.
    rk::Ref<rk::Transform> mConSpots;

    void OnOpen() override;
    /// Lays the current period's spots out and picks the boss spot's poster.
    void InitLevel();
    /// Shows the current role's icon and place.
    void RefreshRole();
    /// Opens the settings screen (and the debug panel in a debug build).
    void OnClickSettings();
    /// Switches the player to the next unlocked role.
    void OnClickChangeSkin();

    /// The spots found under mConSpots at creation (tests and the debug panel read them).
    const std::vector<rk::Ref<LevelSpot>>& LevelSpots() const { return mLevelSpots; }
    LevelSpot* BossLevelSpot() const { return mBossLevelSpot.Get(); }

protected:
    void Awake() override;

private:
    std::vector<rk::Ref<LevelSpot>> mLevelSpots;
    rk::Ref<LevelSpot> mBossLevelSpot;
};
