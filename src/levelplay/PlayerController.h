#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class BulletTimeController;
class KickableUnit;
class LookAtSmooth;
class Trigger;
class CDTimer;

namespace rk {
class Animator;
class Collider;
class Joystick;
class NavMeshAgent;
class Template;
} // namespace rk

/// The player's character: walks by joystick on the navigation mesh, faces the target the rooms lock
/// for it, kicks whatever kickable enters its kick volume, takes hits, dies and revives, and enters
/// bullet time when a boss dies.
///
/// The public operations below are the ones the map, the rooms, the enemies and the screens call;
/// the per-frame movement, the kick sequence and the animation switching live behind them.
class PlayerController : public rk::Behaviour {
public:
    /// The pending kick's effect on the kicked object, raised at the impact with the kicker.
    std::function<void(rk::Transform*)> DelKick;
    /// Hit points; replaced by the configured value at InitPlayer and Reborn.
    int PlayerHP = 5;
    /// Walking speed, read from the preference "MoveSpeed" by every frame step that moves.
    float MoveSpeed = 3.5f;
    /// Parent of the role models, one child per role id.
    rk::Ref<rk::Transform> RoleContainer;
    /// The kicking leg: at rest at local (0, -1.3, 0), at the impact at (0, 0, 0).
    rk::Ref<rk::Transform> MyLegTrans;
    /// The kick volume in front of the player.
    rk::Ref<Trigger> KickTrigger;
    /// Seconds of real time from the start of a kick until the kick volume is on again.
    float KickCD = 1.0f;
    /// Reach within which an enemy counts as the current enemy target.
    float LockDistance = 3.0f;
    /// The locked target (a room entrance, a focus point or an enemy), may be empty.
    rk::Ref<rk::Transform> TargetTrans;
    /// Where the kick effect is spawned.
    rk::Ref<rk::Transform> KickFxTrans;
    /// The kick effect.
    std::shared_ptr<const rk::Template> KickFxTemplate;
    /// The arrow sign that points to the next room.
    rk::Ref<rk::GameObject> mArrowSign;

    /// Animation triggers of the role models.
    static constexpr std::string_view TRIGGER_IDLE = "TriggerIdle";
    static constexpr std::string_view TRIGGER_IDLE2 = "TriggerIdle2";
    static constexpr std::string_view TRIGGER_IDLE3 = "TriggerIdle3";
    static constexpr std::string_view TRIGGER_WALK = "TriggerWalk";
    static constexpr std::string_view TRIGGER_KICK = "TriggerKick";
    /// The leg's local positions at rest and at the impact.
    static constexpr float LEG_REST_Y = -1.3f;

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
    /// A kick sequence is running.
    bool IsKicking() const { return mIsKicking; }
    /// The locked target is an entrance target (a room's entrance or focus point).
    bool IsEntranceTarget() const { return mIsEntranceTarget; }
    /// The body collider.
    rk::Collider* MyCol() const { return mMyCol.Get(); }
    void SetMyCol(rk::Collider* pCollider);
    /// The current role model's animator, or null.
    rk::Animator* CurrentAnimator() const { return mAnimator.Get(); }

    /// The kick volume's stay step: starts a kick of pCol when nothing blocks it.
    void ReadyKick(rk::GameObject* pCol);

    /// Animation switching: resets the five triggers and sets one.
    void SetACTrigger(std::string_view pTriggerName);
    void SwitchToWalk();
    void SwitchToIdle();
    void SwitchToKick();
    void RandomIdle();

    /// One hit from an enemy: a hit point less, the hit flash, death at zero. Ignored while dead.
    void Hit();
    /// Opens the lose screen, freezes the current room and switches the body off.
    void Die();
    /// Body collider, kick volume and role model on (alive) or off (dead).
    void SetAliveStatus(bool pAlive);
    /// Revives where the player died, with full hit points; the enemies wake 2 s later.
    void Reborn();
    /// Starts bullet time; a dying boss calls it.
    void BossBT();

protected:
    void Awake() override;
    void Update() override;

    bool mIsAlive = false;

private:
    void Kick(uint32_t pSerial);
    void Impact(uint32_t pSerial);
    void FinishKick(uint32_t pSerial);
    void EnableKick(bool pEnable);
    bool ReadStick(float& pX, float& pY) const;

    rk::Ref<rk::Collider> mMyCol;
    rk::Transform* mTrans = nullptr;
    rk::Ref<rk::NavMeshAgent> mAgent;
    rk::Ref<rk::Animator> mAnimator;
    rk::Ref<BulletTimeController> mBTCtrl;
    rk::Ref<LookAtSmooth> mLookCom;
    rk::Ref<rk::Joystick> mJoyStick;
    rk::Ref<CDTimer> mRandomIdleTimer;
    rk::Ref<CDTimer> mKickTimer;
    bool mIsKicking = false;
    bool mIsWalking = false;
    bool mKickDoor = false;
    bool mKickEnemy = false;
    bool mIsEntranceTarget = false;
    // Bumped by every kick and by death, so the tween callbacks of a kick that death cut short (or
    // that a later kick replaced) do nothing.
    uint32_t mKickSerial = 0;
    bool mWarnedNoKickable = false;
};
