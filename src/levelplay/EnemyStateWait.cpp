/*
 * Draws a delay of up to 0.3 s on entry and fires the idle trigger once it has run out, so enemies
 * that enter together can start idling at different moments.
 */
#include "levelplay/EnemyStateWait.h"

#include "levelplay/Enemy.h"
#include "platform/core/Random.h"

REGISTER_STATE(EnemyStateWait);

void EnemyStateWait::EnterState(Enemy* pMaster) {
    BaseState::EnterState(pMaster);
    mRandomWait = rk::Random::Range(0.f, MAX_RANDOM_WAIT);
    mWaitTimer = 0.f;
    mDone = false;
    mMaster->ChangeFace(EnemyEmoji::Normal, true);
}

void EnemyStateWait::ExitState(StateType pLastState) {
    BaseState::ExitState(pLastState);
}

void EnemyStateWait::ExecuteState(float pDeltaTime) {
    BaseState::ExecuteState(pDeltaTime);
    // Keeps the trigger to one firing per visit.
    if (mDone) return;
    mWaitTimer += pDeltaTime;
    if (mWaitTimer >= mRandomWait) {
        mDone = true;
        mMaster->SetACTrigger("anyToIdle");
    }
}
