/*
 * Ties the foundation's component and configuration classes to the names that content refers to
 * them by, pairing each listed field name with a member pointer.
 */
#include "foundation/FoundationTypes.h"

#include "foundation/CDTimer.h"
#include "foundation/DelayDestroy.h"
#include "foundation/DelayShow.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageConfig.h"
#include "foundation/LookAtSmooth.h"
#include "foundation/Trigger.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/TypeRegistry.h"

void RegisterFoundationTypes() {
    auto& registry = rk::TypeRegistry::Instance();
    registry.Component<CDTimer>("CDTimer");
    // The strings are the content's side of the binding: renaming the C++ member alone compiles,
    // but renaming a string breaks content that uses the old one.
    registry.Component<DelayShow>("DelayShow").Field("mGoShow", &DelayShow::mGoShow);
    registry.Component<DelayDestroy>("DelayDestroy").Field("DelayTime", &DelayDestroy::DelayTime);
    registry.Component<Trigger>("Trigger").Field("IsEnabled", &Trigger::IsEnabled);
    registry.Component<LookAtSmooth>("LookAtSmooth").Field("RotateSpeed", &LookAtSmooth::RotateSpeed);
    rk::RegisterConfigAsset<GameConfig>("GameConfig")
        .Field("IsDebug", &GameConfig::IsDebug)
        .Field("PlayerHP", &GameConfig::PlayerHP)
        .Field("ProgressPerLevel", &GameConfig::ProgressPerLevel)
        .Field("TotalRole", &GameConfig::TotalRole)
        .Field("FemaleRole", &GameConfig::FemaleRole)
        .Field("Level1RandomRoles", &GameConfig::Level1RandomRoles)
        .Field("Level2to7RandomRoles", &GameConfig::Level2to7RandomRoles)
        .Field("LevelGuides", &GameConfig::LevelGuides)
        .Field("LevelNames", &GameConfig::LevelNames);
    // The name must stay equal to the one registered above and the one GameConfig::Instance loads.
    rk::RequireConfigAsset("GameConfig", typeid(GameConfig));
    // The language table registers its nested enum and struct itself, next to its own code.
    RegisterLanguageConfigTypes();
}
