/*
 * Chains two timer callbacks instead of counting time in ExecuteState: entering arms Recover,
 * which fires the recovery trigger and arms WakeUp, which changes to walking. With STEP_TIME at 1
 * s, walking resumes about 2 s after the hit.
 */
#include "levelplay/EnemyStateHit.h"

#include "foundation/CDTimer.h"
#include "levelplay/Enemy.h"
#include "levelplay/EnemyStateWalk.h"
#include "platform/core/GameObject.h"

REGISTER_STATE(EnemyStateHit);

void EnemyStateHit::PrepareState(Enemy* pMaster) {
    if (mHitTimer == nullptr) mHitTimer = pMaster->gameObject()->AddComponent<CDTimer>();
}

void EnemyStateHit::EnterState(Enemy* pMaster) {
    BaseState::EnterState(pMaster);
    if (mHitTimer == nullptr) mHitTimer = mMaster->gameObject()->AddComponent<CDTimer>();
    mMaster->DropEquipment();
    mMaster->SetACTrigger("anyToHit");
    mMaster->SetSpeed(0.f);
    ArmStep([this]() { Recover(); });
}

// Both steps share one timer, so a pending step is cancelled before the new one starts and at most
// one is ever waiting.
void EnemyStateHit::ArmStep(std::function<void()> pStep) {
    // Callers capture only `this`: no allocation; the master cancels its timers when it goes.
    mHitTimer->CancelCD();
    mHitTimer->StartCD(std::move(pStep), STEP_TIME);
}

void EnemyStateHit::Recover() {
    mMaster->SetACTrigger("anyToRecover");
    ArmStep([this]() { WakeUp(); });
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
