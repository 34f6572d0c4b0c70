#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenPlayer.h"
#include "screens/BossWanted.h"

#include <string>

/// One spot on the main screen's level path: normal or boss look, the reached mark, and a tween that
/// plays while it is the current level's spot.
class LevelSpot : public rk::Behaviour {
public:
    /// Plays while the spot is the current one.
    rk::Ref<rk::TweenPlayer> mDTCurrent;
    rk::Ref<rk::GameObject> mGoPassedSign;
    rk::Ref<rk::GameObject> mGoNormalSpot;
    rk::Ref<rk::GameObject> mGoBossSpot;
    rk::Ref<BossWanted> mBoss;

    /// The spot's wanted poster.
    BossWanted* Boss() const { return mBoss.Get(); }

    /// Shows the spot's state; a boss spot also sets up its poster for the current level.
    void InitSpot(bool pIsCurrent, bool pHasPassed, bool pIsBoss, const std::string& pBossIcon);
};
