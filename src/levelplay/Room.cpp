#include "levelplay/Room.h"

// FIXME: the declared surface only; rooms arrive with level play, which replaces it.
void Room::OnEnemyClear() {}
void Room::FreezeAllEnemy() {}
void Room::WakeUpAllEnemy() {}
Enemy* Room::GetNearestEnemy(const glm::vec3& /*pRefPos*/, float /*pMaxDis*/, bool /*pLockLast*/) const {
    return nullptr;
}
void Room::KickAround(rk::Transform* /*pTrans*/, float /*pRadius*/) {}
