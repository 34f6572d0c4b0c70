/*
 * Boots a level scene: Start resets the time scale, applies the sound setting, loads a level and a
 * player unless both are already assigned, publishes them on GameManager, wires the camera,
 * initialises both and opens the main panel. LoadLevel tries the current level's template, then
 * the first guide level, and passes on to SpawnPlayer, which needs the map for its spawn point.
 * When loading fails, Fail clears both references and Start returns before anything is published.
 */
#include "levelplay/GameLogic.h"

#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/GameConfig.h"
#include "levelplay/BulletTimeController.h"
#include "levelplay/CameraFollow.h"
#include "levelplay/MapManager.h"
#include "levelplay/PlayerController.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/PostProcessVolume.h"
#include "progression/GameManager.h"
#include "screens/PanelMain.h"
#include "screens/UIManager.h"

namespace {

// Searches depth first and returns the first match. An inactive object ends its whole branch, so a
// tagged camera under a disabled parent is not found.
rk::GameObject* FindTagged(rk::GameObject* pObject, std::string_view pTag) {
    if (!pObject->activeInHierarchy()) return nullptr;
    if (pObject->CompareTag(pTag)) return pObject;
    for (const auto& child : pObject->children())
        if (rk::GameObject* found = FindTagged(child.get(), pTag)) return found;
    return nullptr;
}

// The volume may sit on the camera, below it, or anywhere in the scene; the camera's subtree wins.
template <class T>
T* FindInScene(rk::GameObject* pFirst, rk::Scene* pScene) {
    if (T* found = pFirst->GetComponentInChildren<T>(true)) return found;
    for (rk::GameObject* root : pScene->GetRootGameObjects())
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

} // namespace

void GameLogic::Start() {
    // Slow motion never survives a scene load.
    BulletTimeController::ScaleTime(1.f);

    if (AudioManager* audio = AudioManager::Instance())
        audio->SetSoundOn(DataManager::Instance()->GetBool("ToggleSound"));
    else
        rk::Log::Warning("GameLogic: the scene has no AudioManager; the level plays silent");

    // Loading is skipped only when both are assigned in advance; if either is missing, LoadLevel
    // supplies both.
    if (Player.Get() == nullptr || Map.Get() == nullptr) {
        if (!LoadLevel()) return;
    }

    GameManager* game = GameManager::Instance();
    // Published before the map is initialised, because the enemy states find the player through
    // CurPlayer and would get null until it is set.
    game->CurPlayer = Player.Get();
    game->CurMap = Map.Get();
    WireCamera();

    // The player first: opening the first room asks the player for a target at once.
    Player->InitPlayer();
    Map->InitMap();

    if (UIManager* ui = UIManager::Instance())
        ui->OpenUI<PanelMain>();
    else
        rk::Log::Warning("GameLogic: the scene has no UIManager; the main screen cannot open");
}

bool GameLogic::LoadLevel() {
    const std::string name = GameManager::Instance()->GetLevelTemplateName();
    const std::string path = LEVELS_FOLDER + name;
    MapManager* map = InstantiateLevel(path);
    if (map == nullptr) {
        const std::vector<std::string>& guides = GameConfig::Instance()->LevelGuides;
        const std::string fallback = guides.empty() ? std::string() : LEVELS_FOLDER + guides.front();
        // There is no second try when no guide levels are configured, or when the path that just
        // failed is already the first guide level's.
        if (!fallback.empty() && fallback != path) {
            rk::Log::Errorf("GameLogic: loading the first guide level '{}' instead of '{}'", fallback, path);
            map = InstantiateLevel(fallback);
        }
    }
    if (map == nullptr) {
        rk::Log::Errorf("GameLogic: no playable level template for level {}",
                        GameManager::Instance()->CurrentLevel());
        Fail();
        return false;
    }
    // Must be set before SpawnPlayer, which reads the spawn transform from Map.
    Map = map;
    return SpawnPlayer();
}

MapManager* GameLogic::InstantiateLevel(const std::string& pPath) {
    auto level = rk::Resources::Load<rk::Template>(pPath);
    if (level == nullptr) {
        rk::Log::Errorf("GameLogic: no level template at '{}'", pPath);
        return nullptr;
    }
    rk::GameObject* instance = rk::Object::Instantiate(level);
    if (instance == nullptr) {
        rk::Log::Errorf("GameLogic: the level template '{}' could not be built", pPath);
        return nullptr;
    }
    MapManager* map = instance->GetComponentInChildren<MapManager>();
    if (map == nullptr) {
        rk::Log::Errorf("GameLogic: the level template '{}' has no active MapManager", pPath);
        // The level is already built at this point; without removing it, it would stay in the
        // scene beside the fallback level.
        rk::Object::DestroyImmediate(instance);
    }
    return map;
}

bool GameLogic::SpawnPlayer() {
    auto player = rk::Resources::Load<rk::Template>(PLAYER_TEMPLATE);
    if (player == nullptr) {
        rk::Log::Errorf("GameLogic: no player template at '{}'", PLAYER_TEMPLATE);
        Fail();
        return false;
    }
    glm::vec3 position(0.f);
    // The quaternion constructor takes w first, so this is the identity rotation; it stays in use
    // when the map has no spawn transform.
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    if (rk::Transform* spawn = Map->SpawnTrans.Get()) {
        position = spawn->position();
        rotation = spawn->rotation();
    } else {
        rk::Log::Errorf("GameLogic: MapManager '{}' has no SpawnTrans; the player starts at the map's origin",
                        Map->name());
        position = Map->transform()->position();
    }
    rk::GameObject* instance = rk::Object::Instantiate(player, position, rotation);
    PlayerController* controller = instance != nullptr ? instance->GetComponent<PlayerController>() : nullptr;
    if (controller == nullptr) {
        rk::Log::Errorf("GameLogic: the player template '{}' has no PlayerController on its root",
                        PLAYER_TEMPLATE);
        // A player object without its controller is removed at once, so a failed boot does not
        // leave it standing in the level.
        if (instance != nullptr) rk::Object::DestroyImmediate(instance);
        Fail();
        return false;
    }
    Player = controller;
    return true;
}

void GameLogic::WireCamera() {
    rk::GameObject* camera = nullptr;
    // Goes through the roots in order and stops at the first tagged object; the assignment inside
    // the condition leaves camera null when no root yields one.
    for (rk::GameObject* root : gameObject()->scene()->GetRootGameObjects())
        if ((camera = FindTagged(root, MAIN_CAMERA_TAG)) != nullptr) break;
    if (camera == nullptr) {
        rk::Log::Warning("GameLogic: no camera tagged \"MainCamera\"; nothing follows the player");
        return;
    }
    // Both links are optional: a camera without CameraFollow, or a player without
    // BulletTimeController, just skips its own part.
    if (CameraFollow* follow = camera->GetComponent<CameraFollow>()) follow->SetTarget(Player->transform());
    if (BulletTimeController* bt = Player->GetComponent<BulletTimeController>())
        bt->SetPostProcess(camera->GetComponent<rk::PostProcessLayer>(),
                           FindInScene<rk::PostProcessVolume>(camera, gameObject()->scene()));
}

void GameLogic::Fail() {
    // SpawnPlayer can fail after Map has been set, so both references are cleared together and no
    // half-loaded pair remains.
    sBootFailed = true;
    Player = nullptr;
    Map = nullptr;
}
