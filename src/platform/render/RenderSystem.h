#pragma once

// The render module's frame work: it keeps the lists of enabled renderers, cameras, lights and
// post-processing volumes, and after LateUpdate (animation and physics have posed everything) it
// refreshes skinned palettes and blended post-processing and builds the per-camera render list the
// GL backend draws. Headless runs build the same list and draw nothing.

#include "platform/core/Engine.h"
#include "platform/render/RenderList.h"

#include <vector>

namespace rk {

class Camera;
class Light;
class PostProcessLayer;
class PostProcessVolume;
class RenderSettings;
class Renderer;
class SkinnedMeshRenderer;

/// Lists what can be drawn and builds each frame's render list.
class RenderSystem final : public EngineSystem {
public:
    RenderSystem();

    /// The running engine's render system, created on first use; null without an engine.
    static RenderSystem* Get();
    /// The running engine's render system if it exists already.
    static RenderSystem* Find();

    /// Lists an enabled renderer of an active object (Renderer::OnEnable calls this).
    void AddRenderer(Renderer* pRenderer);
    /// Unlists it (Renderer::OnDisable calls this).
    void RemoveRenderer(Renderer* pRenderer);
    /// Every listed renderer (order is not draw order: the render list sorts).
    const std::vector<Renderer*>& renderers() const { return mRenderers; }

    /// Lists and unlists the other enabled render components (their OnEnable/OnDisable call these).
    void AddCamera(Camera* pCamera);
    void RemoveCamera(Camera* pCamera);
    void Track(Light* pLight);
    void Untrack(Light* pLight);
    void Track(RenderSettings* pSettings);
    void Untrack(RenderSettings* pSettings);
    void Track(PostProcessVolume* pVolume);
    void Untrack(PostProcessVolume* pVolume);
    void Track(PostProcessLayer* pLayer);
    void Untrack(PostProcessLayer* pLayer);

    /// Enabled cameras in ascending depth (ties: the order they were enabled).
    const std::vector<Camera*>& cameras();
    /// Enabled lights, in the order they were enabled.
    const std::vector<Light*>& lights() const { return mLights; }
    /// Enabled scene lighting settings, the one enabled last at the back.
    const std::vector<RenderSettings*>& renderSettings() const { return mSettings; }
    /// Enabled volumes in ascending priority (ties: the order they were enabled).
    const std::vector<PostProcessVolume*>& volumesByPriority();

    /// Poses skinned meshes, blends post-processing and builds the render list now.
    void Build();
    /// The list built by the last frame (or Build).
    const RenderList& renderList() const { return mList; }

    void OnRender() override;

private:
    void BuildView(Camera* pCamera);

    std::vector<Renderer*> mRenderers;
    std::vector<SkinnedMeshRenderer*> mSkinned;
    std::vector<Camera*> mCameras;
    std::vector<Camera*> mCamerasByDepth;
    std::vector<Light*> mLights;
    std::vector<RenderSettings*> mSettings;
    std::vector<PostProcessVolume*> mVolumes;
    std::vector<PostProcessVolume*> mVolumesByPriority;
    std::vector<PostProcessLayer*> mLayers;
    RenderList mList;
};

} // namespace rk
