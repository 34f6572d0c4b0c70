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
    ArmStep(&EnemyStateHit::Recover);
}

void EnemyStateHit::ArmStep(void (EnemyStateHit::*pStep)()) {
    mHitTimer->CancelCD();
    // The timer sits on the master's object and may outlive the master's component.
    mHitTimer->StartCD(
        [this, pStep, master = rk::Ref<Enemy>(mMaster)]() {
            if (master != nullptr) (this->*pStep)();
        },
        STEP_TIME);
}

void EnemyStateHit::Recover() {
    mMaster->SetACTrigger("anyToRecover");
    ArmStep(&EnemyStateHit::WakeUp);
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
