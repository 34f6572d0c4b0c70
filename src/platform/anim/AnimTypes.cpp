/*
 * Makes animators, controllers and clips known to the content system: the component's fields and
 * enum names go into the type registry, and two loaders go into Resources. Both loaders share one
 * template that finds the file, reads its JSON and hands it to the asset type's own Parse. A
 * controller's Parse can itself load clips through Resources, so the clip loader must be
 * registered before such a controller is loaded.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/ContentJson.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

namespace rk {

namespace {
/// Reads a JSON file of the content and hands it to a parser; null (after logging) on any error.
template <class T>
std::shared_ptr<Asset> LoadJsonAsset(const std::string& pPath, const char* pWhat) {
    auto file = Resources::FindFile(pPath, {".json"});
    if (!file) return nullptr;
    auto json = ReadContentJson(*file, pPath);
    if (!json) return nullptr;
    std::vector<std::string> errors;
    // T needs a static Parse that returns null on failure and appends its messages to errors,
    // which are then reported together.
    auto asset = T::Parse(*json, pPath, errors);
    if (asset == nullptr) {
        ContentBuilder::Report(std::string(pWhat) + " '" + pPath + "' failed to load:", errors);
        return nullptr;
    }
    asset->SetPath(pPath);
    return asset;
}
} // namespace

void RegisterAnimTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Enum<AnimatorUpdateMode>(
        "AnimatorUpdateMode",
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    registry.Component<Animator>("Animator")
        .Field("Controller", &Animator::Controller)
        .Field("UpdateMode", &Animator::UpdateMode)
        .Field("Speed", &Animator::Speed);
    Resources::RegisterLoader<AnimatorController>([](const std::string& pPath) {
        return LoadJsonAsset<AnimatorController>(pPath, "Animator controller");
    });
    Resources::RegisterLoader<AnimationClip>(
        [](const std::string& pPath) { return LoadJsonAsset<AnimationClip>(pPath, "Animation clip"); });
}

} // namespace rk
