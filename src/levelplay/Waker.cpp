/*
 * Hooks the trigger's exit callback and, when the player leaves, wakes the listed enemies and then
 * deactivates its own object.
 */
#include "levelplay/Waker.h"

#include "foundation/Trigger.h"
#include "levelplay/Enemy.h"
#include "levelplay/Room.h"
#include "platform/core/GameObject.h"

void Waker::Awake() {
    if (Trigger* trigger = mWakeTrigger.Get())
        trigger->onTriggerExit = [self = rk::Ref<Waker>(this)](rk::GameObject* pCol) {
            if (Waker* waker = self.Get()) waker->OnWakeTriggerExit(pCol);
        };
}

void Waker::OnWakeTriggerExit(rk::GameObject* pCol) {
    if (pCol == nullptr || !pCol->CompareTag(Room::PLAYER_TAG) || RelatedEnemies.empty()) return;
    // Loops over a copy, so a WakeUp that changes RelatedEnemies cannot invalidate the iteration.
    const std::vector<rk::Ref<Enemy>> enemies = RelatedEnemies;
    for (const rk::Ref<Enemy>& ref : enemies)
        if (Enemy* enemy = ref.Get()) enemy->WakeUp();
    gameObject()->SetActive(false);
}
