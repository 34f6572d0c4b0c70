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
