#include "levelplay/LevelplayTypes.h"

#include "levelplay/InitLogic.h"
#include "levelplay/MapManager.h"
#include "levelplay/NavColliderSources.h"
#include "levelplay/PlayerController.h"
#include "platform/assets/TypeRegistry.h"

void RegisterLevelplayTypes() {
    InstallNavColliderSources();
    auto& registry = rk::TypeRegistry::Instance();
    registry.Component<InitLogic>("InitLogic");
    registry.Component<MapManager>("MapManager");
    registry.Component<PlayerController>("PlayerController")
        .Field("RoleContainer", &PlayerController::RoleContainer);
}
