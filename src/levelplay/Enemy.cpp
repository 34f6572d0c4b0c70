#include "levelplay/Enemy.h"

// FIXME: the declared surface only; enemies arrive with level play, which replaces it.
bool Enemy::IsAvailable() const {
    return EnemyHP >= 1;
}
void Enemy::WakeUp() {}
void Enemy::Freeze() {}
bool Enemy::ReachTarget(rk::Transform* /*pTrans*/, float /*pRadius*/) const {
    return false;
}
