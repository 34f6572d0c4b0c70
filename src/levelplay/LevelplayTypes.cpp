#include "levelplay/LevelplayTypes.h"

#include "foundation/Trigger.h"
#include "levelplay/BreakableUnit.h"
#include "levelplay/BulletTimeController.h"
#include "levelplay/CameraFollow.h"
#include "levelplay/Door.h"
#include "levelplay/Enemy.h"
#include "levelplay/GameLogic.h"
#include "levelplay/InitLogic.h"
#include "levelplay/KickableUnit.h"
#include "levelplay/MapManager.h"
#include "levelplay/NavColliderSources.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "levelplay/Waker.h"
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/PostProcessVolume.h"

void RegisterLevelplayTypes() {
    InstallNavColliderSources();
    auto& registry = rk::TypeRegistry::Instance();
    registry.Component<InitLogic>("InitLogic");
    registry.Component<MapManager>("MapManager")
        .Field("SpawnTrans", &MapManager::SpawnTrans)
        .Field("BreakableRoot", &MapManager::BreakableRoot)
        .Field("RoomClearDelay", &MapManager::RoomClearDelay);
    registry.Component<Room>("Room")
        .Field("EntranceTrigger", &Room::EntranceTrigger)
        .Field("ExitTrigger", &Room::ExitTrigger)
        .Field("FocusTrans", &Room::FocusTrans)
        .Field("MyDoor", &Room::MyDoor);
    registry.Component<Waker>("Waker")
        .Field("RelatedEnemies", &Waker::RelatedEnemies)
        .Field("mWakeTrigger", &Waker::mWakeTrigger);
    registry.Component<KickableUnit>("KickableUnit");
    registry.Component<Door>("Door");
    registry.Component<Enemy>("Enemy").Field("EnemyHP", &Enemy::EnemyHP);
    registry.Component<BreakableUnit>("BreakableUnit").Field("NeedShatter", &BreakableUnit::NeedShatter);
    registry.Component<PlayerController>("PlayerController")
        .Field("PlayerHP", &PlayerController::PlayerHP)
        .Field("MoveSpeed", &PlayerController::MoveSpeed)
        .Field("RoleContainer", &PlayerController::RoleContainer)
        .Field("MyLegTrans", &PlayerController::MyLegTrans)
        .Field("KickTrigger", &PlayerController::KickTrigger)
        .Field("KickCD", &PlayerController::KickCD)
        .Field("LockDistance", &PlayerController::LockDistance)
        .Field("TargetTrans", &PlayerController::TargetTrans)
        .Field("KickFxTrans", &PlayerController::KickFxTrans)
        .Field("KickFxTemplate", &PlayerController::KickFxTemplate)
        .Field("mArrowSign", &PlayerController::mArrowSign);
    registry.Component<BulletTimeController>("BulletTimeController")
        .Field("LDIntensity", &BulletTimeController::LDIntensity)
        .Field("mPPlayer", &BulletTimeController::mPPlayer)
        .Field("mPPVolume", &BulletTimeController::mPPVolume);
    registry.Component<CameraFollow>("CameraFollow")
        .Field("TargetTrans", &CameraFollow::TargetTrans)
        .Field("Offset", &CameraFollow::Offset)
        .Field("FollowSpeed", &CameraFollow::FollowSpeed);
    registry.Component<GameLogic>("GameLogic")
        .Field("Player", &GameLogic::Player)
        .Field("Map", &GameLogic::Map);
}
