/*
 * Runs one stage from opening its entrance to reporting its clear. InitRoom collects the enemies
 * and must come before EnableEntrance and MarkLast, since it fills the enemy count and resets the
 * last-room mark. Entering the trigger starts the staggered wake-up and hands control to
 * FixedUpdate, which calls CheckRoom until the room is cleared. Enemy deaths merely lower
 * mLeftEnemyCount; CheckRoom acts on it later, either clearing the room or giving the player a
 * target.
 */
#include "levelplay/Room.h"

#include "foundation/Trigger.h"
#include "levelplay/Door.h"
#include "levelplay/Enemy.h"
#include "levelplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "progression/GameManager.h"
#include "screens/PanelGame.h"
#include "screens/UIManager.h"

#include <glm/geometric.hpp>

namespace {
constexpr float WAKE_GAP_MIN = 0.05f;
constexpr float WAKE_GAP_MAX = 0.1f;

PlayerController* CurPlayer() {
    return GameManager::Instance()->CurPlayer.Get();
}
} // namespace

void Room::Awake() {
    // The callbacks hold a reference that reads empty once the room is destroyed, so a late
    // trigger does nothing.
    const rk::Ref<Room> self(this);
    if (Trigger* entrance = EntranceTrigger.Get()) {
        entrance->gameObject()->SetActive(false);
        entrance->onTriggerEnter = [self](rk::GameObject* pCol) {
            if (Room* room = self.Get()) room->OnEntranceTriggerEnter(pCol);
        };
    }
    if (Trigger* exit = ExitTrigger.Get()) {
        exit->gameObject()->SetActive(false);
        exit->onTriggerEnter = [self](rk::GameObject* pCol) {
            if (Room* room = self.Get()) room->OnExitTriggerEnter(pCol);
        };
    }
}

void Room::InitRoom() {
    mAllEnemies.clear();
    for (Enemy* enemy : GetComponentsInChildren<Enemy>())
        mAllEnemies.emplace_back(enemy);
    mLeftEnemyCount = static_cast<int>(mAllEnemies.size());
    mWakeOrder.reserve(mAllEnemies.size());
    const rk::Ref<Room> self(this);
    for (const rk::Ref<Enemy>& enemy : mAllEnemies)
        enemy->DelEnemyClear = [self] {
            if (Room* room = self.Get()) room->OnEnemyClear();
        };
    // The door cannot be kicked until EnableEntrance opens this room.
    if (Door* door = MyDoor.Get()) door->EnableKickable(false);
    mIsLast = false;
}

void Room::EnableEntrance(bool pLockEntrance) {
    Trigger* entrance = EntranceTrigger.Get();
    if (entrance != nullptr) entrance->gameObject()->SetActive(true);
    if (Door* door = MyDoor.Get()) door->EnableKickable(true);
    mLockEntrance = pLockEntrance;
    if (!pLockEntrance) {
        ShowEnemyCount(false);
        // Without a forced entrance target the room is checked at once: with no enemies left it
        // can clear here, before the player enters.
        CheckRoom();
        return;
    }
    if (PlayerController* player = CurPlayer(); player != nullptr && entrance != nullptr)
        player->LockTarget(entrance->transform(), true);
}

void Room::FixedUpdate() {
    Trigger* entrance = EntranceTrigger.Get();
    // Repeated at each step because the end of a kick or of bullet time drops the player's target.
    // While the entrance is still locked, the repeat call returns early.
    if (mLockEntrance && entrance != nullptr && entrance->gameObject()->activeSelf() && !mHasEntered)
        if (PlayerController* player = CurPlayer()) player->LockTarget(entrance->transform(), true);
    if (mHasEntered && !mCleared) CheckRoom();
}

void Room::CheckRoom() {
    PlayerController* player = CurPlayer();
    // Clears and target changes wait for the slow motion to end, and a dead player clears nothing.
    if (player != nullptr && (player->IsInBT() || !player->IsAlive())) return;
    if (mLeftEnemyCount <= 0) {
        Clear();
        return;
    }
    if (player == nullptr || player->HasEnemyTarget()) return;
    // With a LockDistance of 3, enemies up to 3 units away qualify, but the last one is taken at
    // any distance. If none is found, the focus point becomes the target and is treated like an
    // entrance.
    if (Enemy* enemy = GetNearestEnemy(player->transform()->position(), player->LockDistance, true))
        player->LockTarget(enemy->transform(), false);
    else
        player->LockTarget(FocusTrans.Get(), true);
}

void Room::Clear() {
    if (mCleared) return;
    // Set before the callback, so a call back into Clear from the map's handler returns at once.
    mCleared = true;
    if (DelRoomClear) DelRoomClear();
}

Enemy* Room::GetNearestEnemy(const glm::vec3& pRefPos, float pMaxDis, bool pLockLast) const {
    // The count may still include an enemy whose hit points are gone, so the loop tests each one
    // and can return null.
    if (pLockLast && mLeftEnemyCount <= 1) {
        Enemy* last = nullptr;
        for (const rk::Ref<Enemy>& ref : mAllEnemies)
            if (Enemy* enemy = ref.Get(); enemy != nullptr && enemy->EnemyHP >= 1) last = enemy;
        return last;
    }
    Enemy* nearest = nullptr;
    // Squared distances avoid a square root: a reach of 3 becomes 9, so an offset of (2, 0, 2)
    // with 8 is inside. Each match lowers the limit for those after it.
    float best = pMaxDis * pMaxDis;
    for (const rk::Ref<Enemy>& ref : mAllEnemies) {
        Enemy* enemy = ref.Get();
        if (enemy == nullptr || enemy->EnemyHP < 1) continue;
        const glm::vec3 d = enemy->transform()->position() - pRefPos;
        const float squared = glm::dot(d, d);
        // On equal distances the later enemy wins.
        if (squared <= best) {
            best = squared;
            nearest = enemy;
        }
    }
    return nearest;
}

void Room::OnEntranceTriggerEnter(rk::GameObject* pCol) {
    if (pCol == nullptr || !pCol->CompareTag(PLAYER_TAG)) return;
    if (Trigger* entrance = EntranceTrigger.Get()) entrance->IsEnabled = false;
    StartCoroutine(RandomWakeEnemy());
    // Ends the forced entrance target in FixedUpdate and starts its CheckRoom calls.
    mHasEntered = true;
    ShowEnemyCount(false);
    if (PlayerController* player = CurPlayer()) {
        player->LockTarget(FocusTrans.Get(), true);
        // An empty room keeps the arrow: it clears at the next step and the next room shows it again.
        if (mLeftEnemyCount > 0) player->ShowArrow(false);
    }
}

void Room::OnExitTriggerEnter(rk::GameObject* pCol) {
    if (pCol == nullptr || !pCol->CompareTag(PLAYER_TAG)) return;
    if (Trigger* exit = ExitTrigger.Get()) exit->IsEnabled = false;
    if (PlayerController* player = CurPlayer(); player != nullptr && !player->IsAlive()) return;
    // Guarded like the other clear: a second clear would lower the map's room count twice.
    Clear();
}

rk::Coroutine Room::RandomWakeEnemy() {
    // Over a copy: a woken enemy's callbacks may change the room's list. The copy is kept by the
    // room, with room made for it once its enemies are known, so the entrance allocates nothing.
    mWakeOrder = mAllEnemies;
    for (size_t i = 0; i < mWakeOrder.size(); ++i) {
        if (Enemy* enemy = mWakeOrder[i].Get()) enemy->WakeUp();
        // The wait follows each entry, even an empty one. The last of ten enemies wakes after nine
        // waits, 0.45 to 0.9 s after the first.
        co_await rk::WaitForSeconds{rk::Random::Range(WAKE_GAP_MIN, WAKE_GAP_MAX)};
    }
}

void Room::OnEnemyClear() {
    // The clear is left to CheckRoom, so a last kill during bullet time does not end the room
    // until the slow motion is over.
    mLeftEnemyCount -= 1;
    ShowEnemyCount(mIsLast);
}

void Room::FreezeAllEnemy() {
    // Iterates over a copy, so a callback that changes mAllEnemies cannot invalidate the loop.
    const std::vector<rk::Ref<Enemy>> enemies = mAllEnemies;
    for (const rk::Ref<Enemy>& ref : enemies)
        if (Enemy* enemy = ref.Get()) enemy->Freeze();
}

void Room::WakeUpAllEnemy() {
    const std::vector<rk::Ref<Enemy>> enemies = mAllEnemies;
    for (const rk::Ref<Enemy>& ref : enemies)
        if (Enemy* enemy = ref.Get()) enemy->WakeUp();
}

void Room::KickAround(rk::Transform* pTrans, float pRadius) {
    if (pTrans == nullptr) return;
    const std::vector<rk::Ref<Enemy>> enemies = mAllEnemies;
    for (const rk::Ref<Enemy>& ref : enemies) {
        Enemy* enemy = ref.Get();
        // Bosses are left out, so a blast or a flying body cannot kick them through this path.
        if (enemy == nullptr || !enemy->ReachTarget(pTrans, pRadius) || !enemy->IsAvailable() ||
            enemy->IsBoss())
            continue;
        enemy->Kicked(pTrans);
    }
}

void Room::ShowEnemyCount(bool pIsLast) const {
    if (UIManager* ui = UIManager::Instance())
        if (PanelGame* game = ui->GetUI<PanelGame>()) game->UpdateEnemyCount(mLeftEnemyCount, pIsLast);
}
