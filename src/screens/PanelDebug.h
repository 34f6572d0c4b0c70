#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "screens/BasePanel.h"
#include "screens/InputCell.h"
#include "screens/ValueCell.h"

#include <string>
#include <vector>

/// The debug panel: stored values and switches, roles, level jumps, defaults, restart and a wipe.
class PanelDebug : public BasePanel {
public:
    /// The container of the value cells.
    rk::Ref<rk::Transform> ValueRoot;
    rk::Ref<InputCell> mRoleInput;
    rk::Ref<InputCell> mLevelInput;

    void OnOpen() override;
    /// Every value cell back to its default.
    void SetDefault();
    /// Deletes every stored key, then quits.
    void ClearPrefs();
    /// Starts the game over from the start-up scene.
    void Restart();
    /// Unlocks every role; the last one ends up equipped.
    void GetAllRoles();
    /// Unlocks and equips the role pVal names (clamped to the role range); other text is ignored.
    void ChooseRole(const std::string& pVal);
    /// Jumps to the level pVal names (below 1 is 1); other text is ignored.
    void ChooseLevel(const std::string& pVal);
    /// The close button: closes the panel through the manager.
    void OnClickClose();

    /// The value cells found at the last opening.
    const std::vector<rk::Ref<ValueCell>>& ValueCells() const { return mValueCells; }

private:
    void GrantRole(int pRoleID);
    std::vector<rk::Ref<ValueCell>> mValueCells;
};
