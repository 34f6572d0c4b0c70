/*
 * Keeps one shared configuration object, loaded lazily by Instance.
 */
#include "foundation/GameConfig.h"

#include "foundation/ConfigLoad.h"

std::shared_ptr<GameConfig> GameConfig::sInstance;

GameConfig* GameConfig::Instance() {
    if (sInstance == nullptr) {
        sInstance = LoadConfigOrDefaults<GameConfig>("GameConfig", "using defaults");
    }
    return sInstance.get();
}

void GameConfig::Reset() {
    // Pointers handed out earlier by Instance may dangle after this.
    sInstance.reset();
}
