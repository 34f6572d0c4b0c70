/*
 * Turns a scene name or build index into a load request to the current engine, and keeps the
 * build's scene list and the builder in one process-wide settings object. An index is resolved to
 * its name first, so both forms end in the same request.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rk {

namespace {
struct SceneSettings {
    std::vector<std::string> BuildScenes;
    SceneManager::Builder Builder;
};
SceneSettings& Settings() {
    static SceneSettings sSettings;
    return sSettings;
}
} // namespace

void SceneManager::LoadScene(std::string_view pName) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("SceneManager.LoadScene called without a running engine; ignored");
        return;
    }
    engine->RequestSceneLoad(std::string(pName));
}

void SceneManager::LoadScene(int pBuildIndex) {
    const auto& scenes = Settings().BuildScenes;
    // With three scenes, 0 to 2 go on to load while -1 and 3 only log an error; until a list is
    // set, every index is refused.
    if (pBuildIndex < 0 || pBuildIndex >= static_cast<int>(scenes.size())) {
        Log::Errorf("SceneManager.LoadScene: build index {} is outside the build's {} scenes", pBuildIndex,
                    scenes.size());
        return;
    }
    LoadScene(scenes[static_cast<size_t>(pBuildIndex)]);
}

Scene* SceneManager::GetActiveScene() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->ActiveScene() : nullptr;
}

void SceneManager::SetBuildScenes(std::vector<std::string> pNames) {
    Settings().BuildScenes = std::move(pNames);
}
const std::vector<std::string>& SceneManager::BuildScenes() {
    return Settings().BuildScenes;
}

// The comparison is case-sensitive, and a name listed twice gives its first position.
int SceneManager::BuildIndexOf(std::string_view pName) {
    const auto& scenes = Settings().BuildScenes;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == pName) return static_cast<int>(i);
    return -1;
}

void SceneManager::SetBuilder(Builder pBuilder) {
    Settings().Builder = std::move(pBuilder);
}
const SceneManager::Builder& SceneManager::GetBuilder() {
    return Settings().Builder;
}

} // namespace rk
