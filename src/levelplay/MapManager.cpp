#include "levelplay/MapManager.h"

#include "levelplay/Room.h"

// FIXME: the declared surface only; the map's behaviour arrives with level play, which replaces it.
void MapManager::InitMap() {}
void MapManager::OnRoomClear() {}
void MapManager::FreezeAllEnemy() {}
void MapManager::WakeUpAllEnemy(float /*pDelay*/) {}
Enemy* MapManager::GetNearestEnemy(const glm::vec3& /*pRefPos*/, float /*pMaxDis*/) const {
    return nullptr;
}
void MapManager::KickAround(rk::Transform* /*pTrans*/, float /*pRadius*/) {}
