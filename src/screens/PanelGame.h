#pragma once

#include "screens/BasePanel.h"

/// The in-game display: the level start report, the enemy counter and the next-room hint, the hit
/// flash, the boss's poster and the bullet-time bar.
class PanelGame : public BasePanel {
public:
    /// The player's first move: takes the boss poster on a boss level and reports the level start.
    void StartGame();
    /// Shows the enemies left; a cleared room that is not the last shows the next-room hint.
    void UpdateEnemyCount(int pEnemyCount, bool pIsLast = false);
    /// Flashes the hit mask for 0.1 s after the last hit.
    void HitBlink();
    /// Takes the boss poster down.
    void TakeBoss();
};
