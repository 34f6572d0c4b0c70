/*
 * When a collider whose tag is listed enters, hides the player's arrow and then deactivates its
 * own object.
 */
#include "levelplay/TriggerHide.h"

#include "levelplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "progression/GameManager.h"

#include <algorithm>

void TriggerHide::OnTriggerEnter(rk::Collider* pOther) {
    if (pOther == nullptr) return;
    const std::string& tag = pOther->gameObject()->tag();
    if (std::find(mTriggerTags.begin(), mTriggerTags.end(), tag) == mTriggerTags.end()) return;
    GameManager* game = GameManager::Instance();
    // A missing manager or player skips only the arrow; the object is still deactivated.
    if (PlayerController* player = game != nullptr ? game->CurPlayer.Get() : nullptr)
        player->ShowArrow(false);
    gameObject()->SetActive(false);
}
