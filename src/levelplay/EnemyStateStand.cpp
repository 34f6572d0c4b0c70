/*
 * Holds the master at speed 0 and, on each ExecuteState, measures its distance to the player's
 * collider, which is fetched once on entry.
 */
#include "levelplay/EnemyStateStand.h"

#include "levelplay/Enemy.h"
#include "levelplay/EnemyStateWalk.h"
#include "levelplay/EnemyTarget.h"
#include "platform/physics/Collider.h"

REGISTER_STATE(EnemyStateStand);

void EnemyStateStand::EnterState(Enemy* pMaster) {
    BaseState::EnterState(pMaster);
    mTargetCollider = EnemyTarget::PlayerCollider();
    mMaster->SetSpeed(0.f);
    mMaster->SetACTrigger("anyToIdle");
    mMaster->ChangeFace(EnemyEmoji::Normal, true);
}

void EnemyStateStand::ExitState(StateType pLastState) {
    BaseState::ExitState(pLastState);
}

void EnemyStateStand::ExecuteState(float pDeltaTime) {
    BaseState::ExecuteState(pDeltaTime);
    // No radius is passed, so the master's own AttackDistance applies, 1.6 by default.
    if (!mMaster->ReachTarget(mTargetCollider.Get())) ChangeState<EnemyStateWalk>();
}
