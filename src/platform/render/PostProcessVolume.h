#pragma once

#include "platform/core/Component.h"
#include "platform/render/PostProcessProfile.h"

#include <glm/vec3.hpp>

#include <memory>

namespace rk {

/// A region that applies a post-processing profile: everywhere (global) or inside a box around its
/// object, fading over blendDistance outside it. Volumes blend in ascending priority.
class PostProcessVolume final : public Behaviour {
public:
    /// Applies wherever the camera is.
    bool isGlobal = false;
    /// The box's centre in the object's space (local volumes).
    glm::vec3 center{0.f};
    /// The box's size in the object's space (local volumes).
    glm::vec3 size{1.f};
    /// Distance outside the box over which the volume fades out.
    float blendDistance = 0.f;
    /// How much of the profile it applies, 0..1.
    float weight = 1.f;
    /// Higher priorities blend later, over lower ones.
    float priority = 0.f;

    /// The profile as loaded, shared by every volume that uses it.
    const std::shared_ptr<PostProcessProfile>& sharedProfile() const { return mShared; }
    /// Replaces the profile (content's "profile" names it by resource path); an own copy, once made,
    /// stays the same object and is overwritten with the new profile's values.
    void SetSharedProfile(std::shared_ptr<PostProcessProfile> pProfile);
    /// This volume's own copy of the profile, made on first use, to change without touching others.
    const std::shared_ptr<PostProcessProfile>& profile();
    /// The profile the volume applies: its own copy once made, else the shared one (may be null).
    const PostProcessProfile* profileForBlending() const {
        return mOwn != nullptr ? mOwn.get() : mShared.get();
    }

    /// The weight it gives a camera whose trigger is at pWorld: weight inside (or everywhere when
    /// global), fading to zero at blendDistance outside the box.
    float WeightAt(const glm::vec3& pWorld) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PostProcessProfile> mShared;
    std::shared_ptr<PostProcessProfile> mOwn;
};

/// On a camera: collects the volumes on its layers at its trigger each frame into the settings the
/// backend draws with.
class PostProcessLayer final : public Behaviour {
public:
    /// Where volumes are sampled; the camera's own transform when empty.
    Ref<Transform> volumeTrigger;
    /// Only volumes on these layers count (-1: every layer).
    int volumeLayer = -1;

    /// The blended settings of the last frame (or the last Refresh).
    const PostProcessSettings& settings() const { return mSettings; }
    /// Blends the volumes now (the render system calls this every frame before the render list).
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PostProcessSettings mSettings;
};

} // namespace rk
