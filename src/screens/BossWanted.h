#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

#include <string>

/// The wanted poster of a period's boss: shown on the main screen's boss spot, carried into the
/// in-game display during a boss level and taken down when the level is cleared.
class BossWanted : public rk::Behaviour {
public:
    /// Plays "in" on a period's first level, then shows the boss picture.
    void InitBoss(bool pIsFirstShow, const std::string& pBossIcon);
    /// Moves the poster under pHuntingTrans, keeping its place on screen, then glides it to the anchor.
    void StartHunting(rk::RectTransform* pHuntingTrans);
    /// Plays "finish".
    void TakeDown();
};
