#pragma once

#include "foundation/BaseState.h"
#include "platform/core/Object.h"

#include <functional>

class CDTimer;
class Enemy;

/// The reaction to a surviving hit: drops a piece of equipment, recovers after 1 s and walks again
/// 1 s later. Its timer keeps running when the state is left (or the enemy dies meanwhile).
class EnemyStateHit : public BaseState<Enemy> {
public:
    /// Seconds from the hit to the recovery, and from the recovery to walking.
    static constexpr float STEP_TIME = 1.f;

    void EnterState(Enemy* pMaster) override;
    /// Makes its timer on the master ahead of the first visit.
    void PrepareState(Enemy* pMaster) override;
    void ExitState(StateType pLastState) override;
    void ExecuteState(float pDeltaTime) override;

private:
    void ArmStep(std::function<void()> pStep);
    void Recover();
    void WakeUp();

    rk::Ref<CDTimer> mHitTimer;
};
