/*
 * Runs the swing cycle on two clocks. ExecuteState advances mAttackFlowTimer, which times the hit
 * and the end of a swing, while the CDTimer on the master decides when the next swing may begin.
 * AttackOnce starts both, and leaving the state cancels the timer and clears the swing flags.
 */
#include "levelplay/EnemyStateAttack.h"

#include "foundation/CDTimer.h"
#include "levelplay/Enemy.h"
#include "levelplay/EnemyStateWalk.h"
#include "levelplay/EnemyTarget.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

REGISTER_STATE(EnemyStateAttack);

void EnemyStateAttack::PrepareState(Enemy* pMaster) {
    if (mAttackTimer == nullptr) mAttackTimer = pMaster->gameObject()->AddComponent<CDTimer>();
}

void EnemyStateAttack::EnterState(Enemy* pMaster) {
    BaseState::EnterState(pMaster);
    mMasterTrans = mMaster->transform();
    mTargetTrans = EnemyTarget::PlayerTransform();
    mTargetCollider = EnemyTarget::PlayerCollider();
    if (mAttackTimer == nullptr) mAttackTimer = mMaster->gameObject()->AddComponent<CDTimer>();
    mIsReadyAttack = true;
    AttackOnce();
    mMaster->SetSpeed(0.f);
}

void EnemyStateAttack::AttackOnce() {
    // Facing is set once per swing; this state does not turn the master again until the next one.
    if (rk::Transform* target = mTargetTrans.Get()) mMasterTrans->LookAt(target->position());
    mAttackFlowTimer = 0.f;
    mIsReadyAttack = false;
    mIsAttacking = true;
    mActived = false;
    // Only `this` is captured, so the callback fits in the function's own storage and a swing
    // allocates nothing; the master cancels its timers when it goes (Enemy::OnDestroy).
    mAttackTimer->StartCD([this]() { GetReady(); }, mMaster->AttackCD);
    mMaster->SetACTrigger("anyToAttacking");
    mMaster->ChangeFace(EnemyEmoji::Angry);
}

bool EnemyStateAttack::InExtendedReach() const {
    // With the default attack distance of 1.6 this reaches 2.6. Walking hands over to this state
    // at 1.6, so a player hovering around that edge does not flip the enemy between the two
    // states.
    return mMaster->ReachTarget(mTargetCollider.Get(), mMaster->AttackDistance + EXTENDED_REACH);
}

void EnemyStateAttack::ExecuteState(float pDeltaTime) {
    BaseState::ExecuteState(pDeltaTime);
    if (mIsAttacking) {
        mAttackFlowTimer += pDeltaTime;
        if (mAttackFlowTimer >= OVER_TIME) {
            mIsAttacking = false;
        } else if (mAttackFlowTimer >= ACTIVE_TIME && !mActived) {
            // The elapsed time stays past ACTIVE_TIME for the rest of the swing, so this flag
            // limits a swing to one reach test and at most one hit.
            mActived = true;
            if (InExtendedReach()) EnemyTarget::HitPlayer();
        }
        return;
    }
    // Reached only between swings: with the default 2 s cool-down and a 1.5 s swing, that is about
    // the last half second.
    if (mIsReadyAttack) AttackOnce();
    if (!InExtendedReach()) ChangeState<EnemyStateWalk>();
}

void EnemyStateAttack::ExitState(StateType pLastState) {
    BaseState::ExitState(pLastState);
    // Drops the pending GetReady, so a cool-down begun in this visit cannot set the ready flag
    // after the reset below.
    if (mAttackTimer != nullptr) mAttackTimer->CancelCD();
    mAttackFlowTimer = 0.f;
    mIsReadyAttack = false;
    mIsAttacking = false;
    mActived = false;
}
