#include "levelplay/DeadBoard.h"

#include "levelplay/Enemy.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void DeadBoard::OnTriggerEnter(rk::Collider* pOther) {
    if (pOther == nullptr || pOther->gameObject()->layer() != Enemy::ENEMY_LAYER) return;
    // Only the enemy's own root counts; its ragdoll parts sit on the same layer.
    if (auto* enemy = pOther->gameObject()->GetComponent<Enemy>()) enemy->FakeKickDie();
}
