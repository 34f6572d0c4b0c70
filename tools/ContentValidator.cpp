// Loads every shipped content file the way the game does and reports what does not load.
// Usage: rk_validate_content [CONTENT_DIR]; exit status 0 when everything loads.
#include "app/Registration.h"
#include "foundation/Consts.h"
#include "foundation/GameConfig.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PostProcessProfile.h"
#include "progression/GameManager.h"
#include "sdkconfig/ZRBLoadPropertiesConfig.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
    std::sort(roles.begin(), roles.end());
    roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
    for (int id : roles)
        for (const std::string& path :
             {std::string(ConstStr::PATH_LEG_ICON) + ConstFunc::LegIconNameOfID(id),
              std::string(ConstStr::PATH_LEG_PROGRESS) + ConstFunc::LegBarNameOfID(id),
              std::string(ConstStr::PATH_LEG_PROGRESS) + ConstFunc::LegBgNameOfID(id)})
            if (rk::Resources::Load<rk::Sprite>(path) == nullptr)
                rk::Log::Errorf("validator: role {} has no picture '{}'", id, path);
    for (int level = 1; level <= 300; ++level) {
        const std::string path =
            std::string(ConstStr::PATH_BOSS_ICON) + GameManager::Instance()->GetBossIconName(level);
        if (rk::Resources::Load<rk::Sprite>(path) == nullptr)
            rk::Log::Errorf("validator: level {}'s boss has no picture '{}'", level, path);
    }
}

} // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(RK_SOURCE_DIR) / "content";
    rk::Log::SetConsoleLevel(rk::LogLevel::Warning);
    rk::Resources::SetContentRoot(root);
    rk::InstallContentLoaders();
    RegisterAllTypes();

    rk::LogCapture log;
    int checked = 0;
    rk::Engine engine;

    // Templates: every JSON file under Prefabs/ must compile and instantiate.
    if (fs::is_directory(root / "Prefabs")) {
        for (const auto& entry : fs::recursive_directory_iterator(root / "Prefabs")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            const std::string path = ResourcePath(root, entry.path());
            ++checked;
            auto tmpl = rk::Resources::Load<rk::Template>(path);
            if (tmpl == nullptr) {
                rk::Log::Errorf("validator: template '{}' does not load", path);
                continue;
            }
            if (rk::GameObject* go = rk::Object::Instantiate(tmpl)) rk::Object::DestroyImmediate(go);
        }
    }

    // Configuration assets: the game would quietly play with defaults when one does not load.
    for (const rk::RequiredConfigAsset& asset : rk::RequiredConfigAssets()) {
        ++checked;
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
        const std::string path = Zorbel::ZRBLoadPropertiesConfig::ConfigPathForRegion(
            std::string_view(region).substr(0, std::string_view(region).size() - 1));
        if (Zorbel::ZRBLoadPropertiesConfig::GetAllFromProperties(path).empty())
            rk::Log::Errorf("validator: the SDK configuration '{}' is missing or has no entries", path);
    }

    // Render assets: every material, post-processing profile and model file must load.
    const struct {
        const char* Folder;
        std::vector<std::string> Extensions;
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
        if (!fs::is_directory(root / kind.Folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / kind.Folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                std::find(kind.Extensions.begin(), kind.Extensions.end(), extension) == kind.Extensions.end())
                continue;
            const std::string path = ResourcePath(root, entry.path());
            ++checked;
            if (!kind.Load(path)) rk::Log::Errorf("validator: '{}' does not load", path);
        }
    }

    // Scenes: every scene of the build must load.
    for (const std::string& scene : rk::SceneManager::BuildScenes()) {
        ++checked;
        if (!engine.LoadSceneImmediate(scene)) rk::Log::Errorf("validator: scene '{}' does not load", scene);
    }
    if (rk::SceneManager::BuildScenes().empty()) rk::Log::Error("validator: Scenes/Build lists no scene");

    rk::PlayerPrefs::Use(nullptr);
    CheckPictures();

    const auto errors = log.Texts(rk::LogLevel::Error);
    std::printf("content validator: %d files checked under %s, %zu error lines\n", checked, root.c_str(),
                errors.size());
    return errors.empty() ? 0 : 1;
}
