#pragma once

#include "foundation/BaseState.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class CDTimer;
class Enemy;
namespace rk {
class Collider;
class Transform;
} // namespace rk

/// Swings at the player: each swing lasts OVER_TIME and hits at ACTIVE_TIME if the player is still
/// within the extended reach; a new swing starts when the cool-down allows. Walks again when the
/// player is beyond the extended reach between swings.
class EnemyStateAttack : public BaseState<Enemy> {
public:
    /// Seconds into a swing at which it hits.
    static constexpr float ACTIVE_TIME = 0.8f;
    /// Length of a swing, seconds.
    static constexpr float OVER_TIME = 1.5f;
    /// How far beyond the attack distance a swing still hits and the state holds on.
    static constexpr float EXTENDED_REACH = 1.f;

    void EnterState(Enemy* pMaster) override;
    /// Makes its timer on the master ahead of the first visit.
    void PrepareState(Enemy* pMaster) override;
    void ExitState(StateType pLastState) override;
    void ExecuteState(float pDeltaTime) override;

    /// A swing is in progress.
    bool IsAttacking() const { return mIsAttacking; }

private:
    void AttackOnce();
    void GetReady() { mIsReadyAttack = true; }
    bool InExtendedReach() const;

    rk::Ref<rk::Transform> mMasterTrans;
    rk::Ref<rk::Transform> mTargetTrans;
    rk::Ref<rk::Collider> mTargetCollider;
    rk::Ref<CDTimer> mAttackTimer;
    bool mIsReadyAttack = true;
    bool mIsAttacking = false;
    float mAttackFlowTimer = 0.f;
    bool mActived = false;
};
