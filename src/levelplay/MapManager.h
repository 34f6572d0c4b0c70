#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

#include <vector>

class Room;
class Enemy;

/// The map of a level: collects its rooms, opens them one after another, declares the win after
/// the last, and offers the current room's enemy operations to the player and to bombs.
class MapManager : public rk::Behaviour {
public:
    /// Where the player is spawned.
    rk::Ref<rk::Transform> SpawnTrans;
    /// Root of the breakable scenery shattered at level start, may be empty.
    rk::Ref<rk::Transform> BreakableRoot;
    /// Seconds between a room's clear and the opening of the next room.
    float RoomClearDelay = 0.5f;

    /// Rooms not yet cleared.
    int LeftRoomCount() const { return mLeftRoomCount; }
    void SetLeftRoomCount(int pCount) { mLeftRoomCount = pCount; }
    /// The room the player is playing or heading for (null before InitMap).
    Room* CurrentRoom() const { return mCurrentRoom.Get(); }
    /// The level is a boss level (known from InitMap on).
    bool IsBossLevel() const { return mIsBossLevel; }

    /// Collects the rooms and opens the first one.
    void InitMap();
    /// A room reported its clear.
    void OnRoomClear();
    /// Freezes every enemy of the current room.
    void FreezeAllEnemy();
    /// Wakes every enemy of the current room now (pDelay ≤ 0) or after pDelay seconds of game time.
    void WakeUpAllEnemy(float pDelay = -1.0f);
    /// The current room's nearest living enemy within pMaxDis, or null.
    Enemy* GetNearestEnemy(const glm::vec3& pRefPos, float pMaxDis) const;
    /// Kicks the current room's enemies around pTrans (an exploding bomb).
    void KickAround(rk::Transform* pTrans, float pRadius = -1.0f);

protected:
    std::vector<rk::Ref<Room>> mAllRooms;
    rk::Ref<Room> mCurrentRoom;
    int mLeftRoomCount = 0;
    bool mIsBossLevel = false;
};
