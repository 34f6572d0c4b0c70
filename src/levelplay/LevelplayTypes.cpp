#include "levelplay/LevelplayTypes.h"

#include "levelplay/BreakableUnit.h"
#include "levelplay/Door.h"
#include "levelplay/Enemy.h"
#include "levelplay/InitLogic.h"
#include "levelplay/KickableUnit.h"
#include "levelplay/MapManager.h"
#include "levelplay/NavColliderSources.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "platform/assets/TypeRegistry.h"

void RegisterLevelplayTypes() {
    InstallNavColliderSources();
    auto& registry = rk::TypeRegistry::Instance();
    registry.Component<InitLogic>("InitLogic");
    registry.Component<MapManager>("MapManager")
        .Field("SpawnTrans", &MapManager::SpawnTrans)
        .Field("BreakableRoot", &MapManager::BreakableRoot)
        .Field("RoomClearDelay", &MapManager::RoomClearDelay);
    registry.Component<Room>("Room");
    registry.Component<KickableUnit>("KickableUnit");
    registry.Component<Door>("Door");
    registry.Component<Enemy>("Enemy").Field("EnemyHP", &Enemy::EnemyHP);
    registry.Component<BreakableUnit>("BreakableUnit").Field("NeedShatter", &BreakableUnit::NeedShatter);
    registry.Component<PlayerController>("PlayerController")
        .Field("PlayerHP", &PlayerController::PlayerHP)
        .Field("RoleContainer", &PlayerController::RoleContainer)
        .Field("LockDistance", &PlayerController::LockDistance);
}
