/*
 * Chases by refreshing: each step passes the player's current position to the master as its
 * destination and turns to face it, then tests reach against the player's collider. The transform
 * and collider are looked up on entry only.
 */
#include "levelplay/EnemyStateWalk.h"

#include "levelplay/Enemy.h"
#include "levelplay/EnemyStateAttack.h"
#include "levelplay/EnemyTarget.h"
#include "platform/physics/Collider.h"

REGISTER_STATE(EnemyStateWalk);

void EnemyStateWalk::EnterState(Enemy* pMaster) {
    BaseState::EnterState(pMaster);
    mMasterTrans = mMaster->transform();
    mTargetTrans = EnemyTarget::PlayerTransform();
    mTargetCollider = EnemyTarget::PlayerCollider();
    mMaster->SetSpeed(mMaster->MoveSpeed);
    mMaster->SetACTrigger("anyToMoving");
    mMaster->ChangeFace(EnemyEmoji::Normal);
}

void EnemyStateWalk::ExitState(StateType pLastState) {
    BaseState::ExitState(pLastState);
}

void EnemyStateWalk::ExecuteState(float pDeltaTime) {
    BaseState::ExecuteState(pDeltaTime);
    // Without a player transform, the last destination and facing stay as they are.
    if (rk::Transform* target = mTargetTrans.Get()) {
        mMaster->SetDestination(target->position());
        mMasterTrans->LookAt(target->position());
    }
    if (mMaster->ReachTarget(mTargetCollider.Get())) ChangeState<EnemyStateAttack>();
}
