/*
 * Binds the level-play component classes to the names content uses for them, and selected members
 * to field names. A single function does the work: it installs the collider collector for navmesh
 * bakes, then fills the shared registry through one chain of calls per class. A new component, or
 * a new member that content should set, needs its own entry in these chains.
 */
#include "levelplay/LevelplayTypes.h"

#include "foundation/Trigger.h"
#include "levelplay/AutoRotate.h"
#include "levelplay/Bomb.h"
#include "levelplay/BreakableUnit.h"
#include "levelplay/BulletTimeController.h"
#include "levelplay/CameraFollow.h"
#include "levelplay/DeadBoard.h"
#include "levelplay/Door.h"
#include "levelplay/Enemy.h"
#include "levelplay/GameLogic.h"
#include "levelplay/HitMapDetector.h"
#include "levelplay/HittableAttr.h"
#include "levelplay/InitLogic.h"
#include "levelplay/KickableUnit.h"
#include "levelplay/MapManager.h"
#include "levelplay/NavColliderSources.h"
#include "levelplay/NormalKickable.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "levelplay/TriggerHide.h"
#include "levelplay/Waker.h"
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/fx/MeshExploder.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/PostProcessVolume.h"

void RegisterLevelplayTypes() {
    // The installer guards itself with a static, so running this function again adds no second
    // collector.
    InstallNavColliderSources();
    auto& registry = rk::TypeRegistry::Instance();
    registry.Component<InitLogic>("InitLogic");
    // The string is the name content sees and the member pointer is the target, so a member can be
    // renamed in C++ while its string stays as it is. The room list, current room and room count
    // are absent because InitMap works them out at run time.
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
    // The base class is registered beside its derived classes; used directly, it runs the empty
    // AwakeInit and keeps the default kick force of 40.
    registry.Component<KickableUnit>("KickableUnit");
    // There are no fields because AwakeInit sets the mass, kick force and hit count in code.
    registry.Component<NormalKickable>("NormalKickable");
    registry.Component<Door>("Door");
    registry.Component<Bomb>("Bomb")
        .Field("AffectRadius", &Bomb::AffectRadius)
        .Field("mExploder", &Bomb::mExploder)
        .Field("mExplodeFX", &Bomb::mExplodeFX);
    // IsBoss is registered without the prefix its member mIsBoss carries, so content has to use
    // the string and not the C++ name.
    registry.Component<Enemy>("Enemy")
        .Field("mEquipmentRigids", &Enemy::mEquipmentRigids)
        .Field("mFaceTrans", &Enemy::mFaceTrans)
        .Field("mBloodTrans", &Enemy::mBloodTrans)
        .Field("IsBoss", &Enemy::mIsBoss)
        .Field("InitStay", &Enemy::InitStay)
        .Field("EnemyHP", &Enemy::EnemyHP)
        .Field("MoveSpeed", &Enemy::MoveSpeed)
        .Field("AttackDistance", &Enemy::AttackDistance)
        .Field("AttackCD", &Enemy::AttackCD);
    // The active flag and the hit count are run-time state, set by whichever code owns the marker,
    // as NormalKickable does.
    registry.Component<HittableAttr>("HittableAttr");
    // DelHit is a std::function and the group is built in InitDetector, so both come from code.
    registry.Component<HitMapDetector>("HitMapDetector");
    // MapManager::InitMap reads NeedShatter: units below BreakableRoot that have it set are
    // fragmented when the level starts.
    registry.Component<BreakableUnit>("BreakableUnit")
        .Field("CrumbleSound", &BreakableUnit::CrumbleSound)
        .Field("FilterLayer", &BreakableUnit::FilterLayer)
        .Field("NeedShatter", &BreakableUnit::NeedShatter)
        .Field("NeedDeadEnemy", &BreakableUnit::NeedDeadEnemy)
        .Field("BreakUnitMat", &BreakableUnit::BreakUnitMat);
    registry.Component<DeadBoard>("DeadBoard");
    registry.Component<TriggerHide>("TriggerHide").Field("mTriggerTags", &TriggerHide::mTriggerTags);
    registry.Component<AutoRotate>("AutoRotate")
        .Field("IsActive", &AutoRotate::IsActive)
        .Field("Speed", &AutoRotate::Speed);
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
    // The template paths and the camera tag are compile-time constants, which is why just the two
    // presets appear here.
    registry.Component<GameLogic>("GameLogic")
        .Field("Player", &GameLogic::Player)
        .Field("Map", &GameLogic::Map);
}
