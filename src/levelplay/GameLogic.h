#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

class MapManager;
class PlayerController;

/// The level scene's bootstrap: loads the current level's template and the player (unless both are
/// preset in the scene), spawns the player at the map's spawn point, wires the scene camera to the
/// player, initialises the player before the map, and opens the main screen.
class GameLogic : public rk::Behaviour {
public:
    /// The player of the level; may be preset in the scene.
    rk::Ref<PlayerController> Player;
    /// The map of the level; may be preset in the scene.
    rk::Ref<MapManager> Map;

    /// Resource folder of the level templates and the player template's path.
    static constexpr const char* LEVELS_FOLDER = "Prefabs/Levels/";
    static constexpr const char* PLAYER_TEMPLATE = "Prefabs/Player";
    /// The tag of the scene camera the bootstrap points at the player.
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    /// True once a bootstrap could not build a playable level (no level at all, no player); a
    /// headless run ends with a failure status then.
    static bool BootFailed() { return sBootFailed; }
    static void ResetBootFailed() { sBootFailed = false; }

protected:
    void Start() override;

private:
    bool LoadLevel();
    MapManager* InstantiateLevel(const std::string& pPath);
    bool SpawnPlayer();
    void WireCamera();
    void Fail();

    static inline bool sBootFailed = false;
};
