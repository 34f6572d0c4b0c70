#pragma once

#include "foundation/BaseState.h"
#include "platform/core/Object.h"

class Enemy;
namespace rk {
class Collider;
}

/// Stands idle while the player is within reach; walks once it is not.
class EnemyStateStand : public BaseState<Enemy> {
public:
    void EnterState(Enemy* pMaster) override;
    void ExitState(StateType pLastState) override;
    void ExecuteState(float pDeltaTime) override;

private:
    rk::Ref<rk::Collider> mTargetCollider;
};
