#include "levelplay/EnemyStateHit.h"

#include "foundation/CDTimer.h"
#include "levelplay/Enemy.h"
#include "levelplay/EnemyStateWalk.h"
#include "platform/core/GameObject.h"

REGISTER_STATE(EnemyStateHit);

void EnemyStateHit::EnterState(Enemy* pMaster) {
    BaseState::EnterState(pMaster);
    if (mHitTimer == nullptr) mHitTimer = mMaster->gameObject()->AddComponent<CDTimer>();
    mMaster->DropEquipment();
    mMaster->SetACTrigger("anyToHit");
    mMaster->SetSpeed(0.f);
    mHitTimer->CancelCD();
    mHitTimer->StartCD(
        [this, master = rk::Ref<Enemy>(mMaster)]() {
            if (master != nullptr) Recover();
        },
        STEP_TIME);
}

void EnemyStateHit::Recover() {
    mMaster->SetACTrigger("anyToRecover");
    mHitTimer->CancelCD();
    mHitTimer->StartCD(
        [this, master = rk::Ref<Enemy>(mMaster)]() {
            if (master != nullptr) WakeUp();
        },
        STEP_TIME);
}

void EnemyStateHit::WakeUp() {
    ChangeState<EnemyStateWalk>();
}

void EnemyStateHit::ExitState(StateType pLastState) {
    BaseState::ExitState(pLastState);
}

void EnemyStateHit::ExecuteState(float pDeltaTime) {
    BaseState::ExecuteState(pDeltaTime);
}
