#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

#include <functional>

class Enemy;

/// One stage of a map: an entrance the player walks into, enemies that wake when it does, an
/// optional door and a focus point; picks the player's target every physics step and reports its
/// clear to the map.
class Room : public rk::Behaviour {
public:
    /// Raised once when the room is cleared (set by the map).
    std::function<void()> DelRoomClear;

    /// The enemies' DelEnemyClear: one enemy fewer.
    void OnEnemyClear();
    /// Freezes every enemy of the room.
    void FreezeAllEnemy();
    /// Wakes every enemy of the room.
    void WakeUpAllEnemy();
    /// The nearest living enemy within pMaxDis (or, with pLockLast and one left, the last one).
    Enemy* GetNearestEnemy(const glm::vec3& pRefPos, float pMaxDis, bool pLockLast = false) const;
    /// Kicks every available non-boss enemy within reach of pTrans.
    void KickAround(rk::Transform* pTrans, float pRadius = -1.0f);
};
