#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <functional>

/// The player's character: walks by joystick on the navigation mesh, faces the target the rooms lock
/// for it, kicks whatever kickable enters its kick volume, takes hits, dies and revives, and enters
/// bullet time when a boss dies.
///
/// The public operations below are the ones the map, the rooms, the enemies and the screens call;
/// the per-frame movement, the kick sequence and the animation switching live behind them.
class PlayerController : public rk::Behaviour {
public:
    /// Hit points; replaced by the configured value at InitPlayer and Reborn.
    int PlayerHP = 5;
    /// Parent of the role models, one child per role id.
    rk::Ref<rk::Transform> RoleContainer;
    /// Reach within which an enemy counts as the current enemy target.
    float LockDistance = 3.0f;
    /// The locked target (a room entrance, a focus point or an enemy), may be empty.
    rk::Ref<rk::Transform> TargetTrans;

    /// Takes the joystick, the configured hit points and the current role model, and starts idling.
    void InitPlayer();
    /// Switches on the role model of GameManager's current role and every other one off.
    void ShowCurrentRole();
    /// Cycles to the next unlocked role and shows it.
    void ChangeSkin();
    /// Locks a target; ignored while kicking and when it is the target already.
    void LockTarget(rk::Transform* pTargetTrans, bool pIsEntranceTarget = false);
    /// Drops the target.
    void UnlockTarget();
    /// Shows or hides the arrow sign that points to the next room.
    void ShowArrow(bool pShow);
    /// The target is a living enemy strictly within LockDistance.
    bool HasEnemyTarget() const;
    /// Bullet time is running (from entry until its final exit).
    bool IsInBT() const;
    /// True between InitPlayer (or Reborn) and death.
    bool IsAlive() const { return mIsAlive; }

    /// One hit from an enemy: a hit point less, the hit flash, death at zero. Ignored while dead.
    void Hit();
    /// Opens the lose screen, freezes the current room and switches the body off.
    void Die();
    /// Revives where the player died, with full hit points; the enemies wake 2 s later.
    void Reborn();
    /// Starts bullet time; a dying boss calls it.
    void BossBT();

protected:
    bool mIsAlive = false;
};
