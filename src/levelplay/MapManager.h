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
    /// The rooms in play order.
    const std::vector<rk::Ref<Room>>& AllRooms() const { return mAllRooms; }

    /// Collects the rooms and opens the first one.
    void InitMap();
    /// A room reported its clear.
    void OnRoomClear();
    /// Schedules the next room or the win.
    void CheckMap();
    /// Opens the next room (scheduled by CheckMap).
    void LockNextRoom();
    /// Advances the level counter and opens the win screen (scheduled by CheckMap).
    void ShowWin();
    /// Freezes every enemy of the current room.
    void FreezeAllEnemy();
    /// Wakes every enemy of the current room now (pDelay ≤ 0) or after pDelay seconds of game time.
    void WakeUpAllEnemy(float pDelay = -1.0f);
    /// Wakes every enemy of whatever room is current (scheduled by WakeUpAllEnemy).
    void DelayWake();
    /// The current room's nearest living enemy within pMaxDis, or null.
    Enemy* GetNearestEnemy(const glm::vec3& pRefPos, float pMaxDis) const;
    /// Kicks the current room's enemies around pTrans (an exploding bomb).
    void KickAround(rk::Transform* pTrans, float pRadius = -1.0f);

    /// Wait before the next room when the remote BulletTime switch is on.
    static constexpr float BULLET_TIME_ROOM_DELAY = 0.5f;
    /// Wait before the win screen, on a normal and on a boss level.
    static constexpr float WIN_DELAY = 1.f;
    static constexpr float BOSS_WIN_DELAY = 2.f;

protected:
    std::vector<rk::Ref<Room>> mAllRooms;
    rk::Ref<Room> mCurrentRoom;
    int mLeftRoomCount = 0;
    bool mIsBossLevel = false;

private:
    bool mWinShown = false;
};
