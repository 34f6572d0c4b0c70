#pragma once

#include "foundation/BaseState.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Enemy;
namespace rk {
class Collider;
class Transform;
} // namespace rk

/// Walks to the player, facing it, and starts attacking once the player is within reach.
class EnemyStateWalk : public BaseState<Enemy> {
public:
    void EnterState(Enemy* pMaster) override;
    void ExitState(StateType pLastState) override;
    void ExecuteState(float pDeltaTime) override;

private:
    rk::Ref<rk::Transform> mMasterTrans;
    rk::Ref<rk::Transform> mTargetTrans;
    rk::Ref<rk::Collider> mTargetCollider;
};
