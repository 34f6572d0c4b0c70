#pragma once

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

#include <functional>
#include <vector>

class Door;
class Enemy;
class Trigger;

/// One stage of a map: an entrance the player walks into, enemies that wake when it does, an
/// optional door and a focus point; picks the player's target every physics step and reports its
/// clear to the map.
class Room : public rk::Behaviour {
public:
    /// Raised once when the room is cleared (set by the map).
    std::function<void()> DelRoomClear;
    /// The entrance volume.
    rk::Ref<Trigger> EntranceTrigger;
    /// An exit volume, may be empty; off at creation (content that switches it on clears the room).
    rk::Ref<Trigger> ExitTrigger;
    /// The point the player faces inside the room when no enemy is targeted.
    rk::Ref<rk::Transform> FocusTrans;
    /// The door in front of the room, may be empty.
    rk::Ref<Door> MyDoor;

    /// The player has entered.
    bool HasEntered() const { return mHasEntered; }
    void SetHasEntered(bool pEntered) { mHasEntered = pEntered; }
    /// Enemies not yet dead.
    int LeftEnemyCount() const { return mLeftEnemyCount; }
    /// The clear has been reported.
    bool IsCleared() const { return mCleared; }
    /// This is the map's last room.
    bool IsLast() const { return mIsLast; }
    /// The room's enemies in depth-first order (destroyed ones read empty).
    const std::vector<rk::Ref<Enemy>>& AllEnemies() const { return mAllEnemies; }

    /// Collects the enemies, makes the door not kickable yet.
    void InitRoom();
    /// Opens the entrance; a locked entrance is the player's forced target until it enters.
    void EnableEntrance(bool pLockEntrance = true);
    /// Marks the map's last room.
    void MarkLast() { mIsLast = true; }
    /// Clears the room when no enemy is left, else gives the player its target.
    void CheckRoom();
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
    /// The entrance and exit relays.
    void OnEntranceTriggerEnter(rk::GameObject* pCol);
    void OnExitTriggerEnter(rk::GameObject* pCol);
    /// Wakes the enemies one after another, 0.05 to 0.1 s of game time apart.
    rk::Coroutine RandomWakeEnemy();

    /// The tag the room reacts to.
    static constexpr const char* PLAYER_TAG = "Player";

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void Clear();
    void ShowEnemyCount(bool pIsLast) const;

    std::vector<rk::Ref<Enemy>> mAllEnemies;
    /// The enemies in the order the entrance wakes them (a copy of mAllEnemies taken then).
    std::vector<rk::Ref<Enemy>> mWakeOrder;
    int mLeftEnemyCount = 0;
    bool mHasEntered = false;
    bool mIsLast = false;
    bool mCleared = false;
    bool mLockEntrance = false;
};
