/*
 * Runs a level as a countdown over its rooms. InitMap collects the active child rooms in child
 * order and gives each a clear callback; an accepted clear lowers mLeftRoomCount, and CheckMap
 * then schedules the next room or the win. Calls about enemies are passed on to mCurrentRoom and
 * have no effect while it is empty. InitMap has to run first, because with the count at its
 * initial 0 OnRoomClear ignores reports.
 */
#include "levelplay/MapManager.h"

#include "levelplay/BreakableUnit.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "progression/GameManager.h"
#include "progression/ZRBParamKey.h"
#include "screens/PanelGame.h"
#include "screens/PanelWin.h"
#include "screens/UIManager.h"
#include "sdkbridge/ZRBSDKManager.h"

namespace {
// A win that falls due while the player lies dead waits for the revival (or the reload) this often.
constexpr float WIN_RETRY = 0.5f;
} // namespace

void MapManager::InitMap() {
    mAllRooms.clear();
    const rk::Ref<MapManager> self(this);
    rk::Transform* own = transform();
    for (int i = 0; i < own->childCount(); ++i) {
        rk::GameObject* child = own->GetChild(i)->gameObject();
        if (!child->activeSelf()) continue;
        Room* room = child->GetComponent<Room>();
        if (room == nullptr) {
            rk::Log::Errorf("MapManager '{}': the active child '{}' has no Room; it is not part of the map",
                            name(), child->name());
            continue;
        }
        room->InitRoom();
        // The callback holds a Ref and not a bare pointer, so a room that clears after the map is
        // gone finds null and calls nothing.
        room->DelRoomClear = [self] {
            if (MapManager* map = self.Get()) map->OnRoomClear();
        };
        mAllRooms.emplace_back(room);
    }
    // The count must be in place before the first entrance is opened, since a clear that arrives
    // at 0 is dropped.
    mLeftRoomCount = static_cast<int>(mAllRooms.size());
    if (mAllRooms.empty()) {
        rk::Log::Errorf("MapManager '{}': no active room; the level cannot be played", name());
        return;
    }
    // The boss flag and the current room come first: a first room without enemies clears inside its
    // own opening, and the map's answer to that clear reads both.
    GameManager* game = GameManager::Instance();
    mIsBossLevel = game->IsBossLevel(game->CurrentLevel());
    mCurrentRoom = mAllRooms.front();
    // In a map with a single room, front and back are the same room, so it is marked as last
    // before it opens.
    mAllRooms.back()->MarkLast();
    mAllRooms.front()->EnableEntrance(false);

    if (rk::Transform* root = BreakableRoot.Get())
        for (BreakableUnit* unit : root->gameObject()->GetComponentsInChildren<BreakableUnit>()) {
            if (!unit->NeedShatter) continue;
            unit->Fragment();
            unit->AttachRigid();
        }
}

void MapManager::OnRoomClear() {
    if (mLeftRoomCount <= 0) {
        rk::Log::Warningf("MapManager '{}': a room cleared after the last one; ignored", name());
        return;
    }
    mLeftRoomCount -= 1;
    CheckMap();
}

void MapManager::CheckMap() {
    if (mLeftRoomCount >= 1) {
        const bool fast = Zorbel::ZRBSDKManager::Instance()->GetConfigBool(ZRBParamKey::BulletTime);
        Invoke("LockNextRoom", fast ? BULLET_TIME_ROOM_DELAY : RoomClearDelay, [this] { LockNextRoom(); });
        return;
    }
    float delay = WIN_DELAY;
    if (mIsBossLevel) {
        if (UIManager* ui = UIManager::Instance())
            if (PanelGame* panel = ui->GetUI<PanelGame>()) panel->TakeBoss();
        delay = BOSS_WIN_DELAY;
    }
    Invoke("ShowWin", delay, [this] { ShowWin(); });
}

void MapManager::LockNextRoom() {
    // The count was already lowered, so the difference is the index of the next room: with 3 rooms
    // and 2 left, 3 - 2 = 1, the second room.
    const int index = static_cast<int>(mAllRooms.size()) - mLeftRoomCount;
    if (index < 0 || index >= static_cast<int>(mAllRooms.size())) return;
    Room* room = mAllRooms[static_cast<size_t>(index)].Get();
    if (room == nullptr) return;
    mCurrentRoom = room;
    room->EnableEntrance(true);
    if (PlayerController* player = GameManager::Instance()->CurPlayer.Get()) player->ShowArrow(true);
}

void MapManager::ShowWin() {
    // Without this check a second pending call would advance the level counter twice.
    if (mWinShown) return;
    PlayerController* player = GameManager::Instance()->CurPlayer.Get();
    // Only a player who exists and is dead holds the win back; with no player at all the win goes
    // ahead.
    if (player != nullptr && !player->IsAlive()) {
        // Never the win over the lose screen: the win waits for a revival; a give-up reloads the scene.
        Invoke("ShowWin", WIN_RETRY, [this] { ShowWin(); });
        return;
    }
    mWinShown = true;
    GameManager* game = GameManager::Instance();
    // The counter moves before the screen is opened, so progress is kept even when there is no
    // UIManager.
    game->SetCurrentLevel(game->CurrentLevel() + 1);
    if (UIManager* ui = UIManager::Instance())
        ui->OpenUI<PanelWin>();
    else
        rk::Log::Warning("MapManager: no UIManager in the scene; the win screen cannot open");
}

void MapManager::FreezeAllEnemy() {
    if (Room* room = mCurrentRoom.Get()) room->FreezeAllEnemy();
}

void MapManager::WakeUpAllEnemy(float pDelay) {
    // The default of -1 takes this path, so the enemies are woken before the call returns, without
    // a timer.
    if (pDelay <= 0.f) {
        DelayWake();
        return;
    }
    Invoke("DelayWake", pDelay, [this] { DelayWake(); });
}

void MapManager::DelayWake() {
    if (Room* room = mCurrentRoom.Get()) room->WakeUpAllEnemy();
}

Enemy* MapManager::GetNearestEnemy(const glm::vec3& pRefPos, float pMaxDis) const {
    const Room* room = mCurrentRoom.Get();
    return room != nullptr ? room->GetNearestEnemy(pRefPos, pMaxDis, false) : nullptr;
}

void MapManager::KickAround(rk::Transform* pTrans, float pRadius) {
    if (Room* room = mCurrentRoom.Get()) room->KickAround(pTrans, pRadius);
}
