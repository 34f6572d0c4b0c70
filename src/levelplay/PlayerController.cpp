#include "levelplay/PlayerController.h"

#include "platform/core/GameObject.h"
#include "progression/GameManager.h"

void PlayerController::ShowCurrentRole() {
    rk::Transform* container = RoleContainer.Get();
    if (container == nullptr) return;
    const int current = GameManager::Instance()->CurrentRoleID();
    for (int i = 0; i < container->childCount(); ++i)
        container->GetChild(i)->gameObject()->SetActive(i == current);
}

// FIXME: the bodies below are the declared surface only; movement, targeting, the kick sequence
// and life arrive with level play, which replaces them.
void PlayerController::InitPlayer() {
    mIsAlive = true;
    ShowCurrentRole();
}
void PlayerController::ChangeSkin() {}
void PlayerController::LockTarget(rk::Transform* pTargetTrans, bool /*pIsEntranceTarget*/) {
    TargetTrans = pTargetTrans;
}
void PlayerController::UnlockTarget() {
    TargetTrans = nullptr;
}
void PlayerController::ShowArrow(bool /*pShow*/) {}
bool PlayerController::HasEnemyTarget() const {
    return false;
}
bool PlayerController::IsInBT() const {
    return false;
}
void PlayerController::Hit() {}
void PlayerController::Die() {
    mIsAlive = false;
}
void PlayerController::Reborn() {
    mIsAlive = true;
}
void PlayerController::BossBT() {}
