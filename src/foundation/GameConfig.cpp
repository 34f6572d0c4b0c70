#include "foundation/GameConfig.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

std::shared_ptr<GameConfig> GameConfig::sInstance;

GameConfig* GameConfig::Instance() {
    if (sInstance == nullptr) {
        sInstance = rk::Resources::Load<GameConfig>("GameConfig");
        if (sInstance == nullptr) {
            // Every reader takes the asset for granted; a missing or broken file must not crash them, so
            // the creation defaults stand in and the log says why the game plays with them.
            rk::Log::Error(
                "GameConfig: the configuration asset \"GameConfig\" cannot be loaded; using defaults");
            sInstance = std::make_shared<GameConfig>();
        }
    }
    return sInstance.get();
}

void GameConfig::Reset() {
    sInstance.reset();
}
