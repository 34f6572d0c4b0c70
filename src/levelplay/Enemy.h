#pragma once

#include "levelplay/KickableUnit.h"
#include "platform/core/Transform.h"

#include <functional>

/// An enemy: wakes, walks to the player, attacks, reacts to kicks and dies as a ragdoll.
class Enemy : public KickableUnit {
public:
    /// Hit points.
    int EnemyHP = 1;
    /// Raised once when the enemy dies (set by its room).
    std::function<void()> DelEnemyClear;

    /// A boss: its death starts bullet time.
    bool IsBoss() const { return mIsBoss; }
    /// Alive and not in its hit reaction: may be kicked.
    bool IsAvailable() const;
    /// Starts walking toward the player unless dead, in its hit reaction or told to stay put.
    void WakeUp();
    /// Stops moving and attacking.
    void Freeze();
    /// pTrans is within pRadius (≤ 0: the enemy's own attack distance).
    bool ReachTarget(rk::Transform* pTrans, float pRadius) const;

protected:
    bool mIsBoss = false;
};
