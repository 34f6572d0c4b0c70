#include "platform/render/PostProcessVolume.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace rk {

void PostProcessVolume::SetSharedProfile(std::shared_ptr<PostProcessProfile> pProfile) {
    mShared = std::move(pProfile);
    // Game code keeps pointers into the own copy's effect settings (TryGetSettings), so the copy stays
    // the same object and takes the new profile's values rather than being replaced.
    if (mOwn != nullptr) {
        *mOwn = mShared != nullptr ? *mShared : PostProcessProfile{};
        mOwn->SetPath({});
    }
}

const std::shared_ptr<PostProcessProfile>& PostProcessVolume::profile() {
    if (mOwn == nullptr) {
        mOwn = mShared != nullptr ? std::make_shared<PostProcessProfile>(*mShared)
                                  : std::make_shared<PostProcessProfile>();
        mOwn->SetPath({});
    }
    return mOwn;
}

float PostProcessVolume::WeightAt(const glm::vec3& pWorld) const {
    const float w = glm::clamp(weight, 0.f, 1.f);
    if (isGlobal) return w;
    // Distance to the box measured in the object's space, then scaled back to world units along
    // the axis of least stretch, so a uniformly scaled volume fades over blendDistance metres.
    const Transform* t = transform();
    const glm::vec3 local = t->InverseTransformPoint(pWorld) - center;
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.f));
    const glm::vec3 scale = glm::abs(t->lossyScale());
    const float distance = glm::length(outside * scale);
    if (distance <= 0.f) return w;
    if (blendDistance <= 0.f || distance >= blendDistance) return 0.f;
    return w * (1.f - distance / blendDistance);
}

void PostProcessVolume::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) system->Track(this);
}

void PostProcessVolume::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Untrack(this);
}

void PostProcessLayer::Refresh() {
    mSettings = PostProcessSettings{};
    RenderSystem* system = RenderSystem::Find();
    if (system == nullptr) return;
    const Transform* trigger = volumeTrigger != nullptr ? volumeTrigger.Get() : transform();
    const glm::vec3 at = trigger->position();
    for (const PostProcessVolume* volume : system->volumesByPriority()) {
        const PostProcessProfile* profile = volume->profileForBlending();
        const int layer = volume->gameObject()->layer();
        if (profile == nullptr || (volumeLayer >> layer & 1) == 0) continue;
        mSettings.BlendToward(*profile, volume->WeightAt(at));
    }
}

void PostProcessLayer::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) system->Track(this);
}

void PostProcessLayer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Untrack(this);
}

} // namespace rk
