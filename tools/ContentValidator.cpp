// Loads every shipped content file the way the game does and reports what does not load.
// Usage: rk_validate_content [CONTENT_DIR]; exit status 0 when everything loads.
#include "app/Registration.h"
#include "foundation/AudioManager.h"
#include "foundation/Consts.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageConfig.h"
#include "levelplay/BreakableUnit.h"
#include "levelplay/Enemy.h"
#include "levelplay/KickableUnit.h"
#include "levelplay/MapManager.h"
#include "levelplay/NormalKickable.h"
#include "levelplay/Room.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PostProcessProfile.h"
#include "progression/GameManager.h"
#include "screens/LangText.h"
#include "sdkconfig/ZRBLoadPropertiesConfig.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns a file on disk into the name Resources::Load takes: relative to the content root, without
// its extension, with forward slashes. With the root "content", "content/Prefabs/Levels/A.json"
// becomes "Prefabs/Levels/A".
std::string ResourcePath(const fs::path& pRoot, const fs::path& pFile) {
    fs::path relative = fs::relative(pFile, pRoot);
    relative.replace_extension();
    return relative.generic_string();
}

// Every role id the configuration or the offer order can produce has its three pictures, and every boss
// a level can name has its picture (the names cycle, so a few hundred levels cover them all).
void CheckPictures() {
    std::vector<int> roles;
    for (int id = 0; id < GameConfig::Instance()->TotalRole; ++id)
        roles.push_back(id);
    for (int id : GameManager::Instance()->SkinIDList())
        roles.push_back(id);
    // unique only drops equal neighbours, so the ids must be sorted first. With TotalRole 3 and
    // the offer list 5, 2 the ids 0, 1, 2, 5, 2 become 0, 1, 2, 5, and role 2 is reported once at
    // most.
    std::sort(roles.begin(), roles.end());
    roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
    for (int id : roles)
        for (const std::string& path :
             {std::string(ConstStr::PATH_LEG_ICON) + ConstFunc::LegIconNameOfID(id),
              std::string(ConstStr::PATH_LEG_PROGRESS) + ConstFunc::LegBarNameOfID(id),
              std::string(ConstStr::PATH_LEG_PROGRESS) + ConstFunc::LegBgNameOfID(id)})
            if (rk::Resources::Load<rk::Sprite>(path) == nullptr)
                rk::Log::Errorf("validator: role {} has no picture '{}'", id, path);
    // Levels count from 1 here. The check runs per level and not per picture, so a missing picture
    // that several levels share gives one error line for each of them.
    for (int level = 1; level <= 300; ++level) {
        const std::string path =
            std::string(ConstStr::PATH_BOSS_ICON) + GameManager::Instance()->GetBossIconName(level);
        if (rk::Resources::Load<rk::Sprite>(path) == nullptr)
            rk::Log::Errorf("validator: level {}'s boss has no picture '{}'", level, path);
    }
}

// The ragdoll bodies an enemy's hits and landings hang on, the animator triggers its states fire, and
// the faces it switches between (Normal, Sexy, Angry, Hurt, Dead).
constexpr const char* RAGDOLL_PARTS[] = {"pelvis", "spine_02", "head"};
// Matched by exact name against the parameters of the enemy's controller in CheckEnemies; a
// trigger renamed on one side only shows up as a finding.
constexpr const char* ENEMY_TRIGGERS[] = {"anyToMoving", "anyToAttacking", "anyToIdle", "anyToHit",
                                          "anyToRecover"};
// A minimum: CheckEnemies accepts more children than this below the face transform, but not fewer.
constexpr size_t ENEMY_FACES = 5;
// Keys the screens look up in code rather than through a LangText.
constexpr const char* CODE_TEXT_KEYS[] = {"ToBeContinued", "NewSkin"};
// The position in this list is the index into an item's LangStr, so the order must follow the
// order of the texts in LanguageConfig.
constexpr const char* LANGUAGE_NAMES[] = {"Chinese", "English", "Japanese"};
// SoundType's names by value, for the findings.
constexpr const char* SOUND_NAMES[] = {"Kick_Normal", "Kick_Door",    "Enemy_Die",  "Crumble_Wood",
                                       "Crumble_Pot", "Crumble_Wall", "Fall_Water", "Bomb_Explode"};

// Indexes SOUND_NAMES by the enum's value, so that list must keep the enum's order without gaps. A
// value outside the list, negative or too large, gives "None" instead of reading past the array.
const char* SoundName(SoundType pType) {
    const int index = static_cast<int>(pType);
    return index >= 0 && index < static_cast<int>(std::size(SOUND_NAMES)) ? SOUND_NAMES[index] : "None";
}

// Writes one error line in a common form. The LogCapture in main collects it, so a single finding
// is enough to make the exit status 1.
void Finding(const std::string& pFile, const std::string& pObject, const std::string& pField,
             const std::string& pWhat) {
    rk::Log::Errorf("validator: {}: object '{}', field '{}': {}", pFile, pObject, pField, pWhat);
}

// Climbs from the object to its topmost parent and puts each name in front, so the result reads
// from the root down: a "head" below "spine_02" below "pelvis" gives "pelvis/spine_02/head".
std::string ObjectPath(const rk::GameObject* pObject) {
    std::string path = pObject->name();
    for (const rk::GameObject* up = pObject->parent(); up != nullptr; up = up->parent())
        path = up->name() + "/" + path;
    return path;
}

// What the per-template checks gather for the checks that need the whole content first.
struct Gathered {
    // Holds copies of the strings and no pointers to objects, because main destroys each template
    // instance right after gathering from it and the checks that read these entries run much
    // later.
    struct TextKey {
        std::string File, Object, Key;
    };
    std::vector<TextKey> TextKeys;
    struct Crumble {
        std::string File, Object;
        SoundType Sound;
    };
    std::vector<Crumble> CrumbleSounds;
};

// Checks each enemy of one instantiated template for what its code looks up by name or index. The
// checks do not stop at the first finding, so one enemy can give several.
void CheckEnemies(const std::string& pFile, const rk::GameObject* pRoot) {
    for (const Enemy* enemy : pRoot->GetComponentsInChildren<Enemy>(true)) {
        const std::string object = ObjectPath(enemy->gameObject());
        const rk::Animator* animator = enemy->GetComponentInChildren<rk::Animator>(true);
        // The two null cases come first because the trigger lookup goes through both the animator
        // and its controller.
        if (animator == nullptr) {
            Finding(pFile, object, "Animator", "the enemy has no animator below it");
        } else if (animator->Controller == nullptr) {
            Finding(pFile, ObjectPath(animator->gameObject()), "Controller",
                    "the enemy's animator has no controller");
        } else {
            for (const char* trigger : ENEMY_TRIGGERS)
                if (animator->Controller->FindParameter(trigger) < 0)
                    Finding(pFile, ObjectPath(animator->gameObject()), "Controller",
                            std::string("the controller has no trigger '") + trigger + "'");
        }
        // The ragdoll is searched from the animator's object down. Without an animator the search
        // starts at the enemy itself, so missing bodies are still reported beside the missing
        // animator.
        const rk::GameObject* dollRoot = animator != nullptr ? animator->gameObject() : enemy->gameObject();
        for (const char* part : RAGDOLL_PARTS) {
            bool found = false;
            // One body with exactly this name anywhere below the root is enough; the name is that
            // of the object carrying the rigid body.
            for (const rk::Rigidbody* body : dollRoot->GetComponentsInChildren<rk::Rigidbody>(true))
                found = found || body->gameObject()->name() == part;
            if (!found)
                Finding(pFile, object, "ragdoll", std::string("no ragdoll body named '") + part + "'");
        }
        if (enemy->mFaceTrans == nullptr)
            Finding(pFile, object, "mFaceTrans", "the faces are not set");
        else if (enemy->mFaceTrans->gameObject()->children().size() < ENEMY_FACES)
            Finding(pFile, object, "mFaceTrans",
                    fmt::format("{} faces, the enemy shows {}",
                                enemy->mFaceTrans->gameObject()->children().size(), ENEMY_FACES));
        if (enemy->mBloodTrans == nullptr)
            Finding(pFile, object, "mBloodTrans", "the blood anchor is not set");
    }
}

// Checks in both directions: first that each tagged object has a kickable component, then that
// each kickable component has the body and collider it needs on the same object. The second pass
// goes by component, so it covers kickables without the tag too.
void CheckKickables(const std::string& pFile, const rk::GameObject* pRoot) {
    // The kick takes whatever carries the tag for a kickable: a tagged object without one is kicked into
    // nothing.
    std::vector<const rk::GameObject*> pending{pRoot};
    // Walks the whole tree with an explicit stack instead of recursion. The raw pointers stay
    // valid because the instance is not changed or destroyed during the walk.
    while (!pending.empty()) {
        const rk::GameObject* object = pending.back();
        pending.pop_back();
        if (object->CompareTag(KickableUnit::KICKABLE_TAG) && object->GetComponent<KickableUnit>() == nullptr)
            Finding(pFile, ObjectPath(object), "tag", "tagged 'Kickable' without a kickable component");
        for (const auto& child : object->children())
            pending.push_back(child.get());
    }
    for (const KickableUnit* kickable : pRoot->GetComponentsInChildren<KickableUnit>(true)) {
        const std::string object = ObjectPath(kickable->gameObject());
        if (kickable->GetComponent<rk::Rigidbody>() == nullptr)
            Finding(pFile, object, "Rigidbody", "a kickable needs a rigid body of its own");
        const rk::Collider* collider = kickable->GetComponent<rk::Collider>();
        if (collider == nullptr)
            Finding(pFile, object, "Collider", "a kickable needs a collider of its own");
        else if (dynamic_cast<const NormalKickable*>(kickable) != nullptr && collider->material() == nullptr)
            Finding(pFile, object, "Collider.material",
                    "no physics material (PhysicMaterials/NormalKickableMat does not load)");
    }
}

// Only collects and judges nothing: the text keys need LanguageConfig and the crumble sounds need
// a scene's AudioManager, which CheckTexts and CheckSounds look at after all templates have been
// visited.
void GatherForLater(const std::string& pFile, const rk::GameObject* pRoot, Gathered& pOut) {
    for (const LangText* text : pRoot->GetComponentsInChildren<LangText>(true))
        pOut.TextKeys.push_back({pFile, ObjectPath(text->gameObject()), text->Key});
    for (const BreakableUnit* piece : pRoot->GetComponentsInChildren<BreakableUnit>(true))
        pOut.CrumbleSounds.push_back({pFile, ObjectPath(piece->gameObject()), piece->CrumbleSound});
}

// Every template name the configuration can return resolves to a map whose active rooms all carry a Room.
void CheckLevelTemplates() {
    const GameConfig* config = GameConfig::Instance();
    // Pointers to the configuration's own lists, paired with the field name that the findings
    // show, so both lists go through the same loop.
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"LevelGuides", &config->LevelGuides}, {"LevelNames", &config->LevelNames}};
    // Only LevelNames must not be empty; an empty LevelGuides is accepted and simply adds no
    // templates to check.
    if (config->LevelNames.empty())
        Finding("GameConfig.json", "GameConfig", "LevelNames",
                "no cycle template: every level after the guides fails");
    for (const auto& [field, names] : lists) {
        for (size_t i = 0; i < names->size(); ++i) {
            // The names in the configuration are relative to Prefabs/Levels and have no extension:
            // "A" is loaded as "Prefabs/Levels/A" and reported as "Prefabs/Levels/A.json".
            const std::string path = "Prefabs/Levels/" + (*names)[i];
            const std::string file = path + ".json";
            auto tmpl = rk::Resources::Load<rk::Template>(path);
            if (tmpl == nullptr) {
                // The finding gives the list and the position, such as LevelNames[2], because the
                // fault then lies in the configuration's entry. The loop goes on, so one bad name
                // does not hide the next.
                Finding("GameConfig.json", "GameConfig", fmt::format("{}[{}]", field, i),
                        fmt::format("the template '{}' does not resolve", (*names)[i]));
                continue;
            }
            rk::GameObject* level = rk::Object::Instantiate(tmpl);
            if (level == nullptr) continue;
            const MapManager* map = level->GetComponentInChildren<MapManager>();
            if (map == nullptr) {
                Finding(file, level->name(), "MapManager", "the template has no active MapManager");
            } else {
                const std::string mapPath = ObjectPath(map->gameObject());
                if (map->SpawnTrans == nullptr) Finding(file, mapPath, "SpawnTrans", "no spawn point");
                // Counts active children with or without a Room. It therefore tells the first
                // active child from later ones, and a map whose active children all lack a Room
                // gets a finding per child but not the one for an empty map.
                int rooms = 0;
                for (const auto& child : map->gameObject()->children()) {
                    // Inactive children are passed over before the count, so an inactive child in
                    // front does not take the place of the first active one.
                    if (!child->activeSelf()) continue;
                    const Room* room = child->GetComponent<Room>();
                    const std::string roomPath = ObjectPath(child.get());
                    if (room == nullptr) {
                        Finding(file, roomPath, "Room",
                                rooms == 0 ? "the map's first active child has no Room"
                                           : "an active child of the map has no Room");
                    } else {
                        if (room->EntranceTrigger == nullptr)
                            Finding(file, roomPath, "EntranceTrigger", "the room has no entrance");
                        if (room->FocusTrans == nullptr)
                            Finding(file, roomPath, "FocusTrans", "the room has no focus point");
                    }
                    ++rooms;
                }
                if (rooms == 0) Finding(file, mapPath, "children", "the map has no active room");
            }
            // Removes the instance before the next name is handled, so no level is left behind for
            // the next template. Nothing between the null check and this line may leave the loop
            // body early, or the instance would stay.
            rk::Object::DestroyImmediate(level);
        }
    }
}

// Compares in two directions: each configured item must have a text in each language, and each key
// used by a template or by code must be configured.
void CheckTexts(const Gathered& pGathered) {
    const LanguageConfig* config = LanguageConfig::Instance();
    if (config == nullptr) return; // reported with the configuration assets
    std::set<std::string> keys;
    for (size_t i = 0; i < config->Items.size(); ++i) {
        const auto& item = config->Items[i];
        // The key is added even if some of its texts are missing, so such an item is reported for
        // its texts and not a second time as an unknown key.
        keys.insert(item.Key);
        for (size_t lang = 0; lang < std::size(LANGUAGE_NAMES); ++lang)
            if (lang >= item.LangStr.size() || item.LangStr[lang].empty())
                Finding("LanguageConfig.json", fmt::format("Items[{}] '{}'", i, item.Key), "LangStr",
                        fmt::format("no {} text", LANGUAGE_NAMES[lang]));
    }
    for (const auto& text : pGathered.TextKeys)
        if (keys.count(text.Key) == 0)
            Finding(text.File, text.Object, "Key", fmt::format("'{}' is not in LanguageConfig", text.Key));
    for (const char* key : CODE_TEXT_KEYS)
        if (keys.count(key) == 0)
            Finding("LanguageConfig.json", "Items", "Key",
                    fmt::format("'{}', shown by the win screen, is missing", key));
}

// Every sound kind has clips in the scene's manager, every clip loaded, and every crumble sound is one of
// them.
void CheckSounds(const std::string& pScene, const AudioManager& pAudio, const Gathered& pGathered) {
    const std::string file = "Scenes/" + pScene + ".json";
    const std::string object = ObjectPath(pAudio.gameObject());
    // The kinds that have at least one loaded clip, joined over all packs: two packs of the same
    // kind count together.
    std::set<SoundType> playable;
    for (size_t i = 0; i < pAudio.soundPacks.size(); ++i) {
        const SoundPack& pack = pAudio.soundPacks[i];
        // A pack with one loaded and one missing clip gives a finding for the missing one but
        // still makes its kind playable; an empty pack does not.
        bool any = false;
        for (size_t c = 0; c < pack.myClips.size(); ++c) {
            if (pack.myClips[c] == nullptr)
                Finding(file, object, fmt::format("soundPacks[{}].myClips[{}]", i, c),
                        "the sound does not load");
            else
                any = true;
        }
        if (any) playable.insert(pack.myType);
    }
    // Casts each index back to SoundType, so a kind is covered here only when it has its name in
    // SOUND_NAMES.
    for (int index = 0; index < static_cast<int>(std::size(SOUND_NAMES)); ++index)
        if (playable.count(static_cast<SoundType>(index)) == 0)
            Finding(file, object, "soundPacks", fmt::format("no clip for the sound {}", SOUND_NAMES[index]));
    for (const auto& crumble : pGathered.CrumbleSounds)
        if (crumble.Sound != SoundType::None && playable.count(crumble.Sound) == 0)
            Finding(crumble.File, crumble.Object, "CrumbleSound",
                    fmt::format("the sound {} has no clip in {}", SoundName(crumble.Sound), file));
}

} // namespace

// The order matters: the content root, the loaders and the types are set up before the first load,
// and the templates are visited before the scenes and texts, because CheckSounds and CheckTexts
// read what that pass gathers.
int main(int argc, char** argv) {
    // The folder can be given as the first argument; without one, the content folder of the source
    // tree set at build time is used.
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(RK_SOURCE_DIR) / "content";
    rk::Log::SetConsoleLevel(rk::LogLevel::Warning);
    rk::Resources::SetContentRoot(root);
    rk::InstallContentLoaders();
    RegisterAllTypes();

    // Starts before the engine exists and before anything is loaded, so error lines logged by the
    // loaders themselves count towards the result as well as the validator's own.
    rk::LogCapture log;
    int checked = 0;
    rk::Engine engine;
    Gathered gathered;

    // Templates: every JSON file under Prefabs/ must compile and instantiate.
    if (fs::is_directory(root / "Prefabs")) {
        for (const auto& entry : fs::recursive_directory_iterator(root / "Prefabs")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            const std::string path = ResourcePath(root, entry.path());
            // Counted before the load, here and in the sections below, so the total includes the
            // files that fail.
            ++checked;
            auto tmpl = rk::Resources::Load<rk::Template>(path);
            if (tmpl == nullptr) {
                rk::Log::Errorf("validator: template '{}' does not load", path);
                continue;
            }
            if (rk::GameObject* go = rk::Object::Instantiate(tmpl)) {
                CheckEnemies(path + ".json", go);
                CheckKickables(path + ".json", go);
                GatherForLater(path + ".json", go, gathered);
                // Each instance is gone before the next template is loaded, so objects of one
                // template cannot turn up among those of another.
                rk::Object::DestroyImmediate(go);
            }
        }
    }

    // Configuration assets: the game would quietly play with defaults when one does not load.
    for (const rk::RequiredConfigAsset& asset : rk::RequiredConfigAssets()) {
        ++checked;
        // Looks for the file first so that a missing asset and one that exists but cannot be
        // loaded get different messages.
        if (!rk::Resources::FindFile(asset.Path, {".json"}))
            rk::Log::Errorf("validator: configuration asset '{}' is missing ({}.json)", asset.Path,
                            asset.Path);
        else if (rk::Resources::LoadByType(asset.Type, asset.Path) == nullptr)
            rk::Log::Errorf("validator: configuration asset '{}' does not load", asset.Path);
    }

    // The SDK's configuration of each region: an empty table would leave every remote value at its default.
    for (const char* region : {Zorbel::ZRBLoadPropertiesConfig::zorbelconfigPathGB,
                               Zorbel::ZRBLoadPropertiesConfig::zorbelconfigPathCN}) {
        ++checked;
        // The region constants carry one character more at the end than the region name passed on,
        // and substr cuts it off: a constant "xx/" would be passed as "xx".
        const std::string path = Zorbel::ZRBLoadPropertiesConfig::ConfigPathForRegion(
            std::string_view(region).substr(0, std::string_view(region).size() - 1));
        // GetAllFromProperties gives an empty table to work with here, so a missing file and a
        // file without entries share one message.
        if (Zorbel::ZRBLoadPropertiesConfig::GetAllFromProperties(path).empty())
            rk::Log::Errorf("validator: the SDK configuration '{}' is missing or has no entries", path);
    }

    // Render assets: every material, post-processing profile and model file must load.
    const struct {
        const char* Folder;
        std::vector<std::string> Extensions;
        // Resources::Load takes the asset's type as a template argument, which a loop cannot
        // choose at run time, so each row wraps the call for its own type.
        std::function<bool(const std::string&)> Load;
    } assets[] = {
        {"Materials",
         {".json"},
         [](const std::string& p) { return rk::Resources::Load<rk::Material>(p) != nullptr; }},
        {"PostProcessing",
         {".json"},
         [](const std::string& p) { return rk::Resources::Load<rk::PostProcessProfile>(p) != nullptr; }},
        {"Models",
         {".glb", ".gltf"},
         [](const std::string& p) { return rk::Resources::Load<rk::Mesh>(p) != nullptr; }},
    };
    for (const auto& kind : assets) {
        // A folder that does not exist is skipped without an error; only files that are there have
        // to load.
        if (!fs::is_directory(root / kind.Folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / kind.Folder)) {
            const std::string extension = entry.path().extension().string();
            // The extension must match exactly, including case. Other files in the folder, such as
            // textures beside a model, are neither loaded nor counted.
            if (!entry.is_regular_file() ||
                std::find(kind.Extensions.begin(), kind.Extensions.end(), extension) == kind.Extensions.end())
                continue;
            const std::string path = ResourcePath(root, entry.path());
            ++checked;
            if (!kind.Load(path)) rk::Log::Errorf("validator: '{}' does not load", path);
        }
    }

    // Scenes: every scene of the build must load.
    bool soundChecked = false;
    for (const std::string& scene : rk::SceneManager::BuildScenes()) {
        ++checked;
        // The AudioManager is asked for only after its scene has loaded. A scene without one is no
        // error by itself; the check after the loop wants at least one scene that has it.
        if (!engine.LoadSceneImmediate(scene))
            rk::Log::Errorf("validator: scene '{}' does not load", scene);
        else if (const AudioManager* audio = AudioManager::Instance()) {
            CheckSounds(scene, *audio, gathered);
            soundChecked = true;
        }
    }
    // An empty list would let the loop above pass without checking anything, so it is an error of
    // its own.
    if (rk::SceneManager::BuildScenes().empty()) rk::Log::Error("validator: Scenes/Build lists no scene");

    if (!soundChecked) rk::Log::Error("validator: no scene of the build holds an AudioManager");

    rk::PlayerPrefs::Use(nullptr);
    CheckPictures();
    CheckLevelTemplates();
    CheckTexts(gathered);

    // Takes every captured line of error level, not just those that begin with "validator:".
    const auto errors = log.Texts(rk::LogLevel::Error);
    // The second number counts error lines and not broken files: one template with three findings
    // adds three lines but only one checked file.
    std::printf("content validator: %d files checked under %s, %zu error lines\n", checked, root.c_str(),
                errors.size());
    return errors.empty() ? 0 : 1;
}
