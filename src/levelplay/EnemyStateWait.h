#pragma once

#include "foundation/BaseState.h"

class Enemy;

/// Stands frozen; plays the idle animation after a short random delay. Never leaves by itself.
class EnemyStateWait : public BaseState<Enemy> {
public:
    /// The longest delay before the idle trigger, seconds.
    static constexpr float MAX_RANDOM_WAIT = 0.3f;

    void EnterState(Enemy* pMaster) override;
    void ExitState(StateType pLastState) override;
    void ExecuteState(float pDeltaTime) override;

private:
    float mWaitTimer = 0.f;
    float mRandomWait = 0.f;
    bool mDone = false;
};
