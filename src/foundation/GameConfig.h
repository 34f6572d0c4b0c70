#pragma once

#include "platform/assets/Asset.h"

#include <memory>
#include <string>
#include <vector>

/// The designer-tuned values of the game, loaded from the configuration asset "GameConfig".
class GameConfig : public rk::Asset {
public:
    /// Debug build switch: the debug button and the debug panel.
    bool IsDebug = false;
    /// Hit points the player starts with and is restored to on revival.
    int PlayerHP = 7;
    /// Unlock progress in percent added per won level.
    int ProgressPerLevel = 16;
    /// Number of roles; role ids are 0 … TotalRole − 1.
    int TotalRole = 0;
    /// Ids of the roles that count as female.
    std::vector<int> FemaleRole;
    /// Carried in the asset; nothing reads them.
    std::vector<int> Level1RandomRoles;
    std::vector<int> Level2to7RandomRoles;
    /// Level template names played once, in order, from level 1.
    std::vector<std::string> LevelGuides;
    /// Level template names cycled after the guide templates.
    std::vector<std::string> LevelNames;

    /// The loaded asset; loaded on first access and again whenever the cached one is gone.
    static GameConfig* Instance();
    /// Forgets the cached asset (tests; a designer reloading content).
    static void Reset();

private:
    static std::shared_ptr<GameConfig> sInstance;
};
