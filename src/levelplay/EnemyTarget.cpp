/*
 * Resolves the player through GameManager on every call and keeps no copy, so a missing manager or
 * an unset player gives null from the getters and makes HitPlayer do nothing.
 */
#include "levelplay/EnemyTarget.h"

#include "levelplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "progression/GameManager.h"

namespace {
PlayerController* CurrentPlayer() {
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->CurPlayer.Get() : nullptr;
}
} // namespace

rk::Transform* EnemyTarget::PlayerTransform() {
    PlayerController* player = CurrentPlayer();
    return player != nullptr ? player->transform() : nullptr;
}

rk::Collider* EnemyTarget::PlayerCollider() {
    PlayerController* player = CurrentPlayer();
    return player != nullptr ? player->GetComponent<rk::Collider>() : nullptr;
}

void EnemyTarget::HitPlayer() {
    if (PlayerController* player = CurrentPlayer()) {
        // Counts the hit as handed over, whatever the player makes of it.
        ++sHitsDealt;
        player->Hit();
    }
}
